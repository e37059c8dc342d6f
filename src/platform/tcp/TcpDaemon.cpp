/*
 * Turns connections arriving on one listening socket into numbered entries of a fixed table and
 * forwards what happens on each as a signal carrying its number. A queued notification starts
 * acceptPending(), which takes sockets one by one to accept(); that checks the limit, asks through
 * ConnectionRequest, picks a number and wraps the socket in a channel. From then on the channel's
 * handlers emit the signals, while calls coming in by number reach the channel through the table.
 * A non-empty slot is what marks a number as in use, so closing empties the slot before anything
 * else can run.
 */
#include "platform/tcp/TcpDaemon.h"

#include "platform/tcp/TcpChannel.h"
#include "platform/tcp/TcpStatus.h"

#include <QDir>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#include <algorithm>
#include <sys/resource.h>

namespace {
// Qt stops accepting after an error such as running out of descriptors; the listener tries
// again after this pause instead of going deaf for good.
constexpr int ResumeAcceptingMs = 1000;
// Connections taken from the system's queue before they are numbered or refused: each holds
// a descriptor meanwhile, so a crowd waits in the system's queue rather than in ours.
constexpr int MaxPendingAccepts = 8;

int openDescriptors()
{
    // The entries are links to whatever is open, and QDir::System is needed for those that lead to
    // sockets and pipes, which QDir::Files alone leaves out.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}
} // namespace

TcpDaemon::TcpDaemon(QObject* parent) : QObject(parent), connections_(MaxConnections)
{
    // A burst of callers up to the connection limit waits in the system's queue; with
    // the usual queue of 50, the rest would retry their handshake for seconds.
    server_.setListenBacklogSize(MaxConnections);
    server_.setMaxPendingConnections(MaxPendingAccepts);
    resumeAccepting_.setSingleShot(true);
    resumeAccepting_.setInterval(ResumeAcceptingMs);
    connect(&resumeAccepting_, &QTimer::timeout, this, [this] {
        if (server_.isListening())
            server_.resumeAccepting();
    });
    // Queued, so ConnectionRequest and Connected are not emitted from inside the server's own
    // socket handling. One run takes everything pending; a later notification may then find
    // nothing and ends at once.
    connect(&server_, &QTcpServer::newConnection, this, &TcpDaemon::acceptPending, Qt::QueuedConnection);
    connect(
        &server_, &QTcpServer::acceptError, this,
        [this](QAbstractSocket::SocketError error) {
            // The notice is queued, so listening may have stopped before it arrives; an old error
            // must not start the retry timer then.
            if (!server_.isListening())
                return;
            resumeAccepting_.start();
            emit Error(toInt(tcpStatusOf(error)), server_.errorString());
        },
        Qt::QueuedConnection);
}

TcpDaemon::~TcpDaemon()
{
    // Channels are closed while the table and this object are still whole, because their handlers
    // hold a plain pointer to it. Sockets that retire() gives to this object as children are
    // deleted by the QObject destructor.
    closeAll();
    server_.close();
}

bool TcpDaemon::setWinsockLoaded(bool on)
{
    if (!on) {
        setListening(false);
        closeAll();
    }
    winsockLoaded_ = on;
    return true;
}

bool TcpDaemon::setLocalPort(quint16 port)
{
    if (port == localPort_)
        return true;
    if (server_.isListening())
        return fail(QStringLiteral("the port cannot change while listening"));
    localPort_ = port;
    return true;
}

bool TcpDaemon::setLocalAddress(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed == localAddress_)
        return true;
    if (server_.isListening())
        return fail(QStringLiteral("the address cannot change while listening"));
    // QHostAddress parses literal addresses only, so a host name is refused here. Empty text would
    // also give a null address, but it means any address and is let through first.
    if (!trimmed.isEmpty() && QHostAddress(trimmed).isNull())
        return fail(QStringLiteral("not an IP address: ") + trimmed);
    localAddress_ = trimmed;
    return true;
}

quint16 TcpDaemon::boundPort() const
{
    return server_.isListening() ? server_.serverPort() : 0;
}

bool TcpDaemon::listening() const
{
    return server_.isListening();
}

bool TcpDaemon::setListening(bool on)
{
    if (!on) {
        resumeAccepting_.stop();
        server_.close();
        return true;
    }
    if (!winsockLoaded_)
        return fail(QStringLiteral("the socket layer is not loaded"));
    if (server_.isListening())
        return true;
    const QHostAddress address =
        localAddress_.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(localAddress_);
    // Counted before listen(), so the listening socket is not part of the number that
    // connectionLimit() sets aside.
    descriptorsAtListen_ = openDescriptors();
    if (!server_.listen(address, localPort_))
        return fail(server_.errorString());
    return true;
}

int TcpDaemon::connectionLimit() const
{
    // Read at every connection: the limit may have been raised since listening started.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY)
        return MaxConnections;
    const rlim_t kept = rlim_t(descriptorsAtListen_) + DescriptorReserve;
    // rlim_t is unsigned, so the comparison keeps the subtraction from wrapping to a huge value.
    // With 20 descriptors at listen, 84 are kept: a limit of 1024 gives 940 connections, 4096
    // gives 4012 cut to 995, and 64 gives 0 raised to 1.
    const rlim_t room = files.rlim_cur > kept ? files.rlim_cur - kept : 0;
    return int(std::clamp<rlim_t>(room, 1, MaxConnections));
}

bool TcpDaemon::isConnected(int id) const
{
    const TcpChannel* c = channel(id);
    return c && c->isOpen();
}

bool TcpDaemon::setConnected(int id, bool on)
{
    if (id < 1 || id > MaxConnections)
        return fail(QStringLiteral("no connection number %1").arg(id));
    if (on) {
        if (isConnected(id))
            return true;
        return fail(QStringLiteral("the listener's connections are opened by the peers"));
    }
    // The move empties the slot first, so the number is free at once; a number not in use is
    // simply a success.
    if (auto c = std::move(connections_[id - 1]))
        c->close();
    return true;
}

QString TcpDaemon::remoteHost(int id) const
{
    const TcpChannel* c = channel(id);
    return c ? c->peerHost() : QString();
}

quint16 TcpDaemon::remotePort(int id) const
{
    const TcpChannel* c = channel(id);
    return c ? c->peerPort() : 0;
}

QString TcpDaemon::eol(int id) const
{
    const TcpChannel* c = channel(id);
    return c ? c->eol() : QString();
}

bool TcpDaemon::setEOL(int id, const QString& eol)
{
    TcpChannel* c = channel(id);
    if (!c)
        return fail(QStringLiteral("not connected"));
    c->setEol(eol);
    return true;
}

bool TcpDaemon::setDataToSend(int id, const QString& text)
{
    if (!winsockLoaded_)
        return fail(QStringLiteral("the socket layer is not loaded"));
    const QString failure = TcpChannel::trySend(channel(id), text);
    return failure.isEmpty() || fail(failure);
}

qintptr TcpDaemon::socketDescriptor(int id) const
{
    const TcpChannel* c = channel(id);
    return c ? c->socketDescriptor() : -1;
}

void TcpDaemon::drain(const QDeadlineTimer& deadline)
{
    // One deadline covers the whole walk, so a slow peer early in the table uses up the time of
    // later ones. The table can be walked directly because flush() runs no handler that could
    // change it.
    for (const auto& c : connections_)
        if (c)
            c->flush(deadline);
    for (QTcpSocket* lingering : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
        TcpChannel::flushSocket(*lingering, deadline);
}

void TcpDaemon::acceptPending()
{
    const QPointer<TcpDaemon> self(this);
    while (self && server_.hasPendingConnections()) {
        std::unique_ptr<QTcpSocket> socket(server_.nextPendingConnection());
        if (!socket)
            break;
        // The server is the parent of the sockets it returns; without this, both it and the
        // unique_ptr would delete the socket.
        socket->setParent(nullptr);
        accept(std::move(socket));
    }
}

void TcpDaemon::accept(std::unique_ptr<QTcpSocket> socket)
{
    const QString host = TcpChannel::addressText(socket->peerAddress());
    const int limit = connectionLimit();
    const auto refuseForTheLimit = [&] {
        TcpChannel::retire(std::move(socket), this);
        emit Error(toInt(TcpStatus::TooManyConnections),
                   QStringLiteral("connection from %1 refused: %2 connections are up")
                       .arg(host)
                       .arg(connectionCount()));
    };
    if (connectionCount() >= limit) {
        refuseForTheLimit();
        return;
    }

    const QPointer<TcpDaemon> self(this);
    bool accepted = true;
    // The handler answers through a pointer to a local, so it has to write before it returns. It
    // may also close connections, unload the socket layer or run nested event passes that accept
    // others, hence the checks repeated below.
    emit ConnectionRequest(host, &accepted);
    if (!self)
        return;
    if (!accepted || !winsockLoaded_) {
        TcpChannel::retire(std::move(socket), this);
        return;
    }
    // The number is chosen after the request: its handler may have closed connections.
    const int id = lowestFreeNumber();
    // With a limit of 5 and 4 up, two nested requests can both pass the first check; this one
    // refuses whichever finishes second.
    if (id == 0 || connectionCount() >= limit) {
        refuseForTheLimit();
        return;
    }

    TcpChannel::Handlers handlers;
    handlers.dataIn = [this, id](const QString& text, bool eol) { emit DataIn(id, text, eol); };
    handlers.readyToSend = [this, id] { emit ReadyToSend(id); };
    handlers.closed = [this, id](int status, const QString& description) {
        // The slot is emptied before the signal, so a Disconnected handler already sees the number
        // as free. The channel survives this reset because pump() holds a reference of its own
        // while it runs.
        connections_[id - 1].reset();
        emit Disconnected(id, status, description);
    };
    const auto created = TcpChannel::create(std::move(socket), *this, MaxLineLength, std::move(handlers));
    connections_[id - 1] = created;
    emit Connected(id, toInt(TcpStatus::Ok), QString());
    // The Connected handler may have closed this connection, and its number may even belong to a
    // new one, so the slot is compared with this very channel. Starting after the signal puts the
    // ready report that start() posts behind Connected.
    if (self && connections_[id - 1] == created)
        created->start();
}

int TcpDaemon::lowestFreeNumber() const
{
    // With 1 and 3 in use, index 1 is the first empty slot and the result is 2; 0 means that the
    // table is full.
    for (std::size_t i = 0; i < connections_.size(); ++i)
        if (!connections_[i])
            return static_cast<int>(i) + 1;
    return 0;
}

int TcpDaemon::connectionCount() const
{
    int count = 0;
    for (const auto& c : connections_)
        count += c ? 1 : 0;
    return count;
}

TcpChannel* TcpDaemon::channel(int id) const
{
    // Numbers from callers are checked here, so the lookups by number can treat an invalid one
    // like one not in use.
    if (id < 1 || id > MaxConnections)
        return nullptr;
    return connections_[id - 1].get();
}

void TcpDaemon::closeAll()
{
    // close() runs no handler, so nothing re-enters while this walks the table.
    for (auto& slot : connections_)
        if (auto c = std::move(slot))
            c->close();
}

bool TcpDaemon::fail(const QString& why)
{
    // The false result lets callers return fail(...) directly. A later success leaves the text in
    // place, so it means something only after a failed call.
    lastError_ = why;
    return false;
}
