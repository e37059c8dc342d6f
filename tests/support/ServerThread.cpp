/*
 * Builds the DdeServer on run()'s stack, so it lives and ends on the thread that serves it.
 * startListening() blocks until run() has published the outcome under mutex_. The same mutex
 * guards the request log, which the server's thread fills and other threads copy.
 */
#include "support/ServerThread.h"

#include "platform/dde/DdeServer.h"

ServerThread::ServerThread(QString dir, QString application, DdeHandler handler)
    : dir_(std::move(dir)), application_(std::move(application)), handler_(std::move(handler))
{
}

ServerThread::~ServerThread()
{
    quit();
    wait();
}

bool ServerThread::startListening()
{
    start();
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return started_; });
    return listening_;
}

QString ServerThread::error() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

std::vector<ServerThread::Request> ServerThread::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void ServerThread::run()
{
    DdeServer server(dir_, application_, [this](const QString& topic, const QString& item) {
        {
            // Released before the handler runs, so a handler that blocks does not block requests()
            // too.
            std::lock_guard lock(mutex_);
            requests_.push_back({topic, item});
        }
        return handler_(topic, item);
    });
    const bool listening = server.listen();
    {
        std::lock_guard lock(mutex_);
        started_ = true;
        listening_ = listening;
        error_ = server.lastError();
    }
    ready_.notify_all();
    if (listening)
        exec();
}
