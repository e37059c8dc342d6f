#pragma once

#include "platform/dde/DdeReply.h"

#include <QString>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <vector>

// A DdeServer that runs in a thread of its own, so that the blocking DdeClient of the test
// thread can be answered. The handler runs on that thread; requests() is safe from any thread.
class ServerThread final : public QThread {
public:
    struct Request {
        QString topic;
        QString item;
    };

    ServerThread(QString dir, QString application, DdeHandler handler);
    ~ServerThread() override; // ends the server's loop and waits for the thread

    // Starts the thread and waits until the server listens or has failed.
    [[nodiscard]] bool startListening();
    QString error() const;
    std::vector<Request> requests() const;

protected:
    void run() override;

private:
    QString dir_;
    QString application_;
    DdeHandler handler_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    bool started_ = false;
    bool listening_ = false;
    QString error_;
    std::vector<Request> requests_;
};
