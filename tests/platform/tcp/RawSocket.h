#pragma once

#include <QByteArray>
#include <QtGlobal>

// A plain POSIX TCP client on loopback, for peers that the layers under test talk to: it
// reads only when told to, so a test can make it stop reading.
class RawSocket {
public:
    // Connects to 127.0.0.1:port (blocking; on loopback this completes once the listener's
    // backlog takes it). receiveBuffer > 0 sets SO_RCVBUF first. wait false: a non-blocking
    // connect that may still be under way when this returns.
    static RawSocket connectTo(quint16 port, int receiveBuffer = 0, bool wait = true);
    explicit RawSocket(int fd = -1) : fd_(fd) {}
    RawSocket(RawSocket&& other) noexcept;
    RawSocket& operator=(RawSocket&& other) noexcept;
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;
    ~RawSocket();

    bool valid() const { return fd_ >= 0; }
    bool sendAll(const QByteArray& bytes);
    // Everything that has arrived, without waiting; notes the peer's close.
    QByteArray readAvailable();
    // Whether the peer has closed; what arrived meanwhile stays for the next readAvailable().
    bool peerClosed();
    quint16 localPort() const;
    void close();

private:
    int fd_ = -1;
    bool eof_ = false;
    QByteArray pending_;
};
