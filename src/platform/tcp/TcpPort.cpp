/*
 * Runs one outgoing TCP connection from the connect to the close. setConnected(true) puts a new
 * socket in connecting_; its outcome comes back through the event queue to onConnectDone, which
 * turns the socket into the channel in channel_, or to onConnectError, which ends in failConnect.
 * The connect timer and a failed bind end in failConnect too. attempt_ ties the queued notices to
 * their connect: a new connect and closeConnection both raise it, so notices still in the queue no
 * longer match and are dropped.
 */
#include "platform/tcp/TcpPort.h"

#include "platform/core/HostText.h"
#include "platform/tcp/TcpChannel.h"
#include "platform/tcp/TcpStatus.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QPointer>

namespace {

// Without a bind address the socket takes the family of a literal remote address, so the
// connection does not run over an IPv4-mapped IPv6 socket.
QHostAddress bindAddressFor(const QString& localAddress, const QString& remoteHost)
{
    if (!localAddress.isEmpty())
        return QHostAddress(localAddress);
    const QHostAddress target(remoteHost);
    if (target.protocol() == QAbstractSocket::IPv4Protocol)
        return QHostAddress(QHostAddress::AnyIPv4);
    if (target.protocol() == QAbstractSocket::IPv6Protocol)
        return QHostAddress(QHostAddress::AnyIPv6);
    return QHostAddress(QHostAddress::Any);
}

} // namespace

TcpPort::TcpPort(QObject* parent) : QObject(parent)
{
    connectTimer_.setSingleShot(true);
    connect(&connectTimer_, &QTimer::timeout, this, [this] {
        if (connecting_)
            failConnect(toInt(TcpStatus::TimedOut), QStringLiteral("timed out"));
    });
}

TcpPort::~TcpPort()
{
    closeConnection();
}

bool TcpPort::setWinsockLoaded(bool on)
{
    if (!on)
        closeConnection();
    winsockLoaded_ = on;
    return true;
}

bool TcpPort::setLocalPort(quint16 port)
{
    localPort_ = port;
    return true;
}

bool TcpPort::setLocalAddress(const QString& address)
{
    // Blanks alone are stored as the empty address, which means any. A refused address leaves the
    // earlier one in place.
    const QString trimmed = address.trimmed();
    if (!trimmed.isEmpty() && QHostAddress(trimmed).isNull())
        return fail(QStringLiteral("not an IP address: ") + trimmed);
    localAddress_ = trimmed;
    return true;
}

QString TcpPort::localHost() const
{
    if (!localAddress_.isEmpty())
        return localAddress_;
    const auto wanted = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        // Both flags must be set: an interface that is up but not running is passed over.
        if ((interface.flags() & wanted) != wanted ||
            interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

quint16 TcpPort::boundPort() const
{
    if (channel_)
        return channel_->localPort();
    return connecting_ ? connecting_->localPort() : 0;
}

bool TcpPort::setRemoteHost(const QString& host)
{
    const QString trimmed = host.trimmed();
    if (!isHostText(trimmed))
        return fail(QStringLiteral("not a host name or address"));
    remoteHost_ = trimmed;
    return true;
}

bool TcpPort::setRemotePort(quint16 port)
{
    remotePort_ = port;
    return true;
}

void TcpPort::setConnectTimeoutMs(int ms)
{
    // Zero and negative values become 1 ms, so a connect always has a time limit.
    connectTimeoutMs_ = std::max(1, ms);
}

bool TcpPort::isConnected() const
{
    return channel_ && channel_->isOpen();
}

bool TcpPort::setConnected(bool on)
{
    if (!on) {
        closeConnection();
        return true;
    }
    if (!winsockLoaded_)
        return fail(QStringLiteral("the socket layer is not loaded"));
    if (channel_)
        return fail(QStringLiteral("already connected"));
    if (connecting_)
        return fail(QStringLiteral("a connect is already under way"));
    if (remoteHost_.isEmpty())
        return fail(QStringLiteral("no remote host"));
    if (remotePort_ == 0)
        return fail(QStringLiteral("no remote port"));

    // The lambdas below keep this number by value and compare it with attempt_ when they finally
    // run.
    const quint64 attempt = ++attempt_;
    connecting_ = std::make_unique<QTcpSocket>();
    QTcpSocket* socket = connecting_.get();
    // Queued: the outcome is delivered later even when the socket knows it at once (a refused
    // connect on loopback), and never from inside a socket call.
    connect(
        socket, &QAbstractSocket::connected, this, [this, attempt] { onConnectDone(attempt); },
        Qt::QueuedConnection);
    connect(
        socket, &QAbstractSocket::errorOccurred, this, [this, attempt] { onConnectError(attempt); },
        Qt::QueuedConnection);
    // Started before the bind, so each way out of the attempt has to stop it: onConnectDone,
    // failConnect and closeConnection do.
    connectTimer_.start(connectTimeoutMs_);

    if (!socket->bind(bindAddressFor(localAddress_, remoteHost_), localPort_,
                      QAbstractSocket::ReuseAddressHint)) {
        const int status = toInt(tcpStatusOf(socket->error()));
        const QString description = socket->errorString();
        // A failed bind still counts as a started connect: the call returns true and the failure
        // follows as Connected. Until then connecting_ stays set, so a second setConnected(true)
        // is refused. Status and text are copied now, as the socket may be gone when the lambda
        // runs.
        QMetaObject::invokeMethod(
            this,
            [this, attempt, status, description] {
                // Status 0 would read as a connection that is up, so it is replaced by Failed.
                if (attempt == attempt_ && connecting_)
                    failConnect(status == 0 ? toInt(TcpStatus::Failed) : status, description);
            },
            Qt::QueuedConnection);
        return true;
    }
    socket->connectToHost(remoteHost_, remotePort_);
    return true;
}

bool TcpPort::checkLocalPort()
{
    // The probe lives only for this call, and its destructor releases the port again. The remote
    // host is passed as empty, so without a local address the bind is tried on Any.
    QTcpSocket probe;
    if (probe.bind(bindAddressFor(localAddress_, QString()), localPort_, QAbstractSocket::ReuseAddressHint))
        return true;
    return fail(probe.errorString());
}

void TcpPort::onConnectDone(quint64 attempt)
{
    if (attempt != attempt_ || !connecting_)
        return;
    connectTimer_.stop();
    // With connecting_ empty, a late error notice or timeout finds no attempt to fail.
    std::unique_ptr<QTcpSocket> socket = std::move(connecting_);
    // From here on the channel reports what happens to the socket; its errors must not reach
    // onConnectError any more.
    QObject::disconnect(socket.get(), nullptr, this, nullptr);

    TcpChannel::Handlers handlers;
    handlers.dataIn = [this](const QString& text, bool eol) { emit DataIn(text, eol); };
    handlers.readyToSend = [this] { emit ReadyToSend(); };
    handlers.closed = [this](int status, const QString& description) {
        // Dropped before the event, so a Disconnected handler finds no connection and may start
        // the next connect at once.
        channel_.reset();
        emit Disconnected(status, description);
    };
    const auto created = TcpChannel::create(std::move(socket), *this, MaxLineLength, std::move(handlers));
    created->setEol(eol_);
    // Stored before Connected is emitted, so the handler can already send on the channel or close
    // it.
    channel_ = created;

    // The handler may close this connection or even start another in a nested event pass. The
    // channel is started only if it is still the current one; created keeps it alive until that
    // check.
    const QPointer<TcpPort> self(this);
    emit Connected(toInt(TcpStatus::Ok), QString());
    if (self && channel_ == created)
        created->start();
}

void TcpPort::onConnectError(quint64 attempt)
{
    if (attempt != attempt_ || !connecting_)
        return;
    if (connecting_->state() != QAbstractSocket::UnconnectedState)
        return; // still trying further addresses of the host
    // tcpStatusOf gives Ok when the remote host closed, but during a connect that is a failure, so
    // it becomes Failed.
    const TcpStatus status = tcpStatusOf(connecting_->error());
    failConnect(toInt(status == TcpStatus::Ok ? TcpStatus::Failed : status), connecting_->errorString());
}

void TcpPort::failConnect(int status, const QString& description)
{
    connectTimer_.stop();
    // The socket is given up and lastError_ set before the event, so a handler can read the reason
    // and connect again.
    TcpChannel::retire(std::move(connecting_), nullptr);
    lastError_ = description;
    emit Connected(status, description);
}

void TcpPort::closeConnection()
{
    // Raised even when nothing is connecting, which silences any notice still queued.
    ++attempt_;
    connectTimer_.stop();
    TcpChannel::retire(std::move(connecting_), nullptr);
    // channel_ is emptied before close() runs, so this object already reads as not connected
    // during the call.
    if (auto channel = std::move(channel_))
        channel->close();
}

bool TcpPort::setEOL(const QString& eol)
{
    eol_ = eol;
    if (channel_)
        channel_->setEol(eol);
    return true;
}

bool TcpPort::setDataToSend(const QString& text)
{
    if (!winsockLoaded_)
        return fail(QStringLiteral("the socket layer is not loaded"));
    // The channel may be null here; trySend answers with the reason for a failure, or an empty
    // string when the text was taken.
    const QString failure = TcpChannel::trySend(channel_.get(), text);
    return failure.isEmpty() || fail(failure);
}

qintptr TcpPort::socketDescriptor() const
{
    return channel_ ? channel_->socketDescriptor() : -1;
}

void TcpPort::drain(const QDeadlineTimer& deadline)
{
    if (channel_)
        channel_->flush(deadline);
    // Closed sockets that still linger are direct children of this object. The socket in
    // connecting_ is created without a parent, so a pending connect is not waited for.
    for (QTcpSocket* lingering : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
        TcpChannel::flushSocket(*lingering, deadline);
}

bool TcpPort::fail(const QString& why)
{
    lastError_ = why;
    return false;
}
