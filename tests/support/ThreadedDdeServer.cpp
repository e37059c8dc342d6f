/*
 * Answers requests on the ServerThread's thread from the replies a test has scripted, or parks
 * them while their topic is held. mutex_ guards the replies, the held topic and the ending flag
 * between the two threads.
 */
#include "support/ThreadedDdeServer.h"

ThreadedDdeServer::ThreadedDdeServer(const QString& socketDir)
    : server_(socketDir, QStringLiteral("InternetPhone"),
              [this](const QString& topic, const QString&) { return answer(topic); }),
      listening_(server_.startListening())
{
}

ThreadedDdeServer::~ThreadedDdeServer()
{
    // Held answers must be woken before server_ is destroyed: its destructor waits for the thread,
    // which a parked answer would keep alive forever.
    QMutexLocker lock(&mutex_);
    ending_ = true;
    released_.wakeAll();
}

void ThreadedDdeServer::hold(const QString& topic)
{
    QMutexLocker lock(&mutex_);
    held_ = topic;
}

void ThreadedDdeServer::reply(const QString& topic, DdeReply reply)
{
    QMutexLocker lock(&mutex_);
    replies_[topic] = std::move(reply);
}

QStringList ThreadedDdeServer::requests() const
{
    QStringList all;
    for (const auto& r : server_.requests())
        all << r.topic + QLatin1Char('|') + r.item;
    return all;
}

DdeReply ThreadedDdeServer::answer(const QString& topic)
{
    QMutexLocker lock(&mutex_);
    while (!held_.isEmpty() && topic == held_ && !ending_)
        released_.wait(&mutex_);
    const auto it = replies_.find(topic);
    return it != replies_.end() ? it->second : DdeReply::accept();
}
