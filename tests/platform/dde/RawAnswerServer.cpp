/*
 * Serves one client at a time on a background thread: it reads a request, sends the fixed bytes,
 * then closes or holds the connection. The thread waits for readiness in waitFor, which also polls
 * a stop pipe, so the destructor can end it by writing one byte there and joining.
 */
#include "RawAnswerServer.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

int boundSocket(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equality is refused too, since the zeroed array must keep a final NUL: with a 108-byte
    // sun_path, 107 bytes fit.
    if (native.size() >= qsizetype(sizeof address.sun_path))
        return -1;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    ::chmod(native.constData(), 0700); // whatever the umask: the client refuses writable sockets
    return fd;
}

} // namespace

RawAnswerServer::RawAnswerServer(const QString& path, QByteArray answer, After after)
    : answer_(std::move(answer)), after_(after)
{
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0)
        return;
    listenFd_ = boundSocket(path);
    if (listenFd_ >= 0 && ::listen(listenFd_, 8) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
    if (listenFd_ >= 0)
        thread_ = std::thread([this] { serve(); });
}

RawAnswerServer::~RawAnswerServer()
{
    // The empty pipe always takes the one byte that wakes the thread to end.
    if (stopPipe_[1] >= 0) {
        [[maybe_unused]] const ssize_t woken = ::write(stopPipe_[1], "x", 1);
    }
    if (thread_.joinable())
        thread_.join();
    for (const int fd : {listenFd_, stopPipe_[0], stopPipe_[1]})
        if (fd >= 0)
            ::close(fd);
}

bool RawAnswerServer::makeStaleSocket(const QString& path)
{
    // bind creates the socket file and close does not remove it, so the path outlives the
    // descriptor.
    const int fd = boundSocket(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool RawAnswerServer::waitFor(int fd, short events) const
{
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Checked before fd, so stopping wins over ready data. The byte is never read, so every
        // later wait fails as well and the loops unwind.
        if (fds[1].revents != 0)
            return false;
        return true;
    }
}

void RawAnswerServer::serve()
{
    while (waitFor(listenFd_, POLLIN)) {
        // Non-blocking, so a read or send after a wait cannot stall where the stop pipe goes
        // unwatched.
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            continue;
        serveOne(fd);
        ::close(fd);
    }
}

void RawAnswerServer::serveOne(int fd)
{
    // The request line.
    QByteArray request;
    // Without a newline the request ends at 8192 bytes or more: 8191 held plus a full 1024-byte
    // read gives 9215.
    while (!request.contains('\n') && request.size() < 8192) {
        if (!waitFor(fd, POLLIN))
            return;
        char chunk[1024];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0)
            return;
        if (n > 0)
            request.append(chunk, n);
    }
    // Counted before the answer goes out, so a client that has received bytes is already in the
    // count.
    ++requestsRead_;

    qsizetype sent = 0;
    while (sent < answer_.size()) {
        if (!waitFor(fd, POLLOUT))
            return;
        // May take only part of the answer; MSG_NOSIGNAL turns a departed client into an error
        // instead of a SIGPIPE.
        const ssize_t n = ::send(fd, answer_.constData() + sent, size_t(answer_.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return; // the client has gone
        if (n > 0)
            sent += n;
    }
    if (after_ == After::Close)
        return;
    // Hold the connection until the client closes it or the server ends.
    for (;;) {
        if (!waitFor(fd, POLLIN))
            return;
        char chunk[1024];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return;
    }
}
