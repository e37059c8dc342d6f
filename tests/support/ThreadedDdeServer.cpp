#include "support/ThreadedDdeServer.h"

#include <QMetaObject>

ThreadedDdeServer::ThreadedDdeServer(QString socketDir)
{
    thread_.start();
    auto* context = new QObject;
    context->moveToThread(&thread_);
    QMetaObject::invokeMethod(
        context,
        [this, socketDir, context] {
            server_ = std::make_unique<DdeServer>(socketDir, QStringLiteral("InternetPhone"),
                                                  [this](const QString& t, const QString& i) { return answer(t, i); });
            listening_ = server_->listen();
            delete context;
        },
        Qt::BlockingQueuedConnection);
}

ThreadedDdeServer::~ThreadedDdeServer()
{
    auto* context = new QObject;
    context->moveToThread(&thread_);
    QMetaObject::invokeMethod(
        context,
        [this, context] {
            server_.reset();
            delete context;
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void ThreadedDdeServer::reply(const QString& topic, DdeReply reply)
{
    QMutexLocker lock(&mutex_);
    replies_[topic] = std::move(reply);
}

QStringList ThreadedDdeServer::requests() const
{
    QMutexLocker lock(&mutex_);
    return requests_;
}

DdeReply ThreadedDdeServer::answer(const QString& topic, const QString& item)
{
    QMutexLocker lock(&mutex_);
    requests_ << topic + QLatin1Char('|') + item;
    const auto it = replies_.find(topic);
    return it != replies_.end() ? it->second : DdeReply::accept();
}
