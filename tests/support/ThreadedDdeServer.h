#pragma once

#include "platform/dde/DdeServer.h"

#include <QMutex>
#include <QStringList>
#include <QThread>

#include <map>
#include <memory>

// A stand-in for Internet Phone inside the test: a DDE server on its own thread,
// since the station's requests block the thread that makes them. Replies are
// scripted per topic; every request is recorded as "topic|item".
class ThreadedDdeServer {
public:
    explicit ThreadedDdeServer(QString socketDir);
    ~ThreadedDdeServer();
    ThreadedDdeServer(const ThreadedDdeServer&) = delete;
    ThreadedDdeServer& operator=(const ThreadedDdeServer&) = delete;

    bool listening() const { return listening_; }
    void reply(const QString& topic, DdeReply reply);
    QStringList requests() const;

private:
    DdeReply answer(const QString& topic, const QString& item);

    QThread thread_;
    std::unique_ptr<DdeServer> server_;
    bool listening_ = false;
    mutable QMutex mutex_;
    std::map<QString, DdeReply> replies_;
    QStringList requests_;
};
