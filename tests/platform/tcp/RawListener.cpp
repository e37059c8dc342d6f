/*
 * Opens a non-blocking loopback listener for tests and hands out its waiting connections one by
 * one as RawSocket objects. If any set-up step fails, the object stays invalid with port 0.
 */
#include "RawListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

RawListener::RawListener(int backlog, int receiveBuffer)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0)
        return;
    if (receiveBuffer > 0)
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // The port is left at 0, so bind() lets the kernel choose; getsockname() then writes the
    // choice into the same structure.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(fd_, backlog) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        ::close(fd_);
        // Marks the listener invalid and keeps the destructor from closing the descriptor again.
        fd_ = -1;
        return;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    port_ = ntohs(at.sin_port);
}

RawListener::~RawListener()
{
    if (fd_ >= 0)
        ::close(fd_);
}

RawSocket RawListener::acceptOne()
{
    const int fd = fd_ >= 0 ? ::accept(fd_, nullptr, nullptr) : -1;
    // On Linux an accepted socket does not inherit O_NONBLOCK from its listener.
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return RawSocket(fd);
}

quint16 RawListener::freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    quint16 port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0)
        port = ntohs(at.sin_port);
    // The port is released before it is returned, so another process could take it afterwards.
    if (fd >= 0)
        ::close(fd);
    return port;
}
