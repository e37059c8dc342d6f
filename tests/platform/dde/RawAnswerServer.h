#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

// A Unix-domain socket server on its own thread that reads each request line and answers with
// fixed bytes, then closes the connection or holds it open until the client leaves or the
// server ends: the answers a real DdeServer never gives.
class RawAnswerServer {
public:
    enum class After { Close, HoldOpen };

    RawAnswerServer(const QString& path, QByteArray answer, After after);
    ~RawAnswerServer();
    RawAnswerServer(const RawAnswerServer&) = delete;
    RawAnswerServer& operator=(const RawAnswerServer&) = delete;

    bool isListening() const { return listenFd_ >= 0; }
    int requestsRead() const { return requestsRead_.load(); }

    // Leaves a socket file at the path with nobody listening on it (a server that died).
    static bool makeStaleSocket(const QString& path);

private:
    void serve();
    void serveOne(int fd);
    [[nodiscard]] bool waitFor(int fd, short events) const; // false when the server is ending

    QByteArray answer_;
    After after_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::atomic<int> requestsRead_{0};
    std::thread thread_;
};
