/*
 * Gives tests a TCP peer on loopback that they control by hand. connectTo() returns a non-blocking
 * socket, sendAll() pushes bytes until they are all handed to the kernel, and readAvailable()
 * takes in whatever has arrived. peerClosed() has to read in order to notice a close, so it parks
 * those bytes in pending_, which the next readAvailable() returns first.
 */
#include "RawSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

RawSocket RawSocket::connectTo(quint16 port, int receiveBuffer, bool wait)
{
    RawSocket socket(::socket(AF_INET, SOCK_STREAM, 0));
    if (!socket.valid())
        return socket;
    // Without this, small writes could be held back and merged, and tests that send single bytes
    // want them to leave at once.
    const int one = 1;
    ::setsockopt(socket.fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Set before connect(), because the window scale is agreed in the handshake.
    if (receiveBuffer > 0)
        ::setsockopt(socket.fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (!wait)
        ::fcntl(socket.fd_, F_SETFL, ::fcntl(socket.fd_, F_GETFL) | O_NONBLOCK);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // EINPROGRESS is a normal result only for a non-blocking connect; other errors leave an
    // invalid socket.
    if (::connect(socket.fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 &&
        !(errno == EINPROGRESS && !wait))
        socket.close();
    if (socket.valid() && wait)
        ::fcntl(socket.fd_, F_SETFL, ::fcntl(socket.fd_, F_GETFL) | O_NONBLOCK);
    return socket;
}

RawSocket::RawSocket(RawSocket&& other) noexcept
    : fd_(other.fd_), eof_(other.eof_), pending_(std::move(other.pending_))
{
    // Leaves one owner, so the descriptor is closed once.
    other.fd_ = -1;
}

RawSocket& RawSocket::operator=(RawSocket&& other) noexcept
{
    // Assigning a socket to itself would otherwise close it.
    if (this != &other) {
        close();
        fd_ = other.fd_;
        eof_ = other.eof_;
        pending_ = std::move(other.pending_);
        other.fd_ = -1;
    }
    return *this;
}

RawSocket::~RawSocket()
{
    close();
}

bool RawSocket::sendAll(const QByteArray& bytes)
{
    qsizetype sent = 0;
    // A full send buffer is retried at once without a pause, so this returns only when the peer
    // takes the bytes or the connection fails.
    while (fd_ >= 0 && sent < bytes.size()) {
        const ssize_t n =
            ::send(fd_, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
    }
    return sent == bytes.size();
}

bool RawSocket::peerClosed()
{
    pending_ += readAvailable();
    return eof_;
}

QByteArray RawSocket::readAvailable()
{
    QByteArray got = std::exchange(pending_, QByteArray());
    char chunk[65536];
    // A reset or other hard error counts as the peer's close, just like an orderly end of stream.
    while (fd_ >= 0 && !eof_) {
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0)
            got.append(chunk, n);
        else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            eof_ = true;
        else
            break;
    }
    return got;
}

quint16 RawSocket::localPort() const
{
    sockaddr_in at{};
    socklen_t size = sizeof at;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
        return 0;
    return ntohs(at.sin_port);
}

void RawSocket::close()
{
    // May be called repeatedly. eof_ and pending_ are kept, so parked bytes can still be read.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}
