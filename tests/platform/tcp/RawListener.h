#pragma once

#include "RawSocket.h"

// A plain POSIX listener on 127.0.0.1 with a port of the kernel's choice. It accepts only when
// told to, so a test can leave its backlog full.
class RawListener {
public:
    // receiveBuffer > 0 sets SO_RCVBUF, which the accepted sockets inherit.
    explicit RawListener(int backlog = 16, int receiveBuffer = 0);
    RawListener(const RawListener&) = delete;
    RawListener& operator=(const RawListener&) = delete;
    ~RawListener();

    bool valid() const { return fd_ >= 0; }
    quint16 port() const { return port_; }
    // One waiting connection, or an invalid socket when none waits.
    RawSocket acceptOne();

    // A loopback port that nothing listens on at the moment of the call.
    static quint16 freePort();

private:
    int fd_ = -1;
    quint16 port_ = 0;
};
