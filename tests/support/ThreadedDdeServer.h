#pragma once

#include "support/ServerThread.h"

#include <QMutex>
#include <QStringList>
#include <QWaitCondition>

#include <map>

// Internet Phone inside a test: a DDE server for "InternetPhone" on its own thread
// (the station's requests block the thread that makes them), with replies scripted
// per topic (default: OK with an empty reply).
class ThreadedDdeServer {
public:
    explicit ThreadedDdeServer(const QString& socketDir);
    ~ThreadedDdeServer(); // answers held requests first

    bool listening() const { return listening_; }
    void reply(const QString& topic, DdeReply reply);
    // Requests of the topic get no answer until the server ends: Internet Phone hung.
    void hold(const QString& topic);
    // Every request so far, as "topic|item".
    QStringList requests() const;

private:
    DdeReply answer(const QString& topic);

    mutable QMutex mutex_;
    std::map<QString, DdeReply> replies_;
    QString held_;
    bool ending_ = false;
    QWaitCondition released_;
    ServerThread server_;
    bool listening_;
};
