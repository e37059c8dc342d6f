/*
 * Carries text over one TCP connection with libtelnet in between. onReadyRead feeds received bytes
 * to telnet_recv, which calls onTelnet before it returns; onTelnet gathers the plain text in
 * piece_ and writes replies to the socket, and onReadyRead then emits the piece as DataIn. Text to
 * send goes through telnet_send and reaches the socket by the same callback. setConnected creates
 * the socket and the libtelnet state together, and close() drops both.
 */
#include "platform/telnet/TelnetClient.h"

#include "platform/core/HostText.h"
#include "platform/telnet/TelnetStatus.h"

#include <libtelnet.h>

void TelnetClient::TelnetFree::operator()(telnet_t* telnet) const
{
    telnet_free(telnet);
}

TelnetClient::TelnetClient(QObject* parent) : QObject(parent) {}

TelnetClient::~TelnetClient()
{
    telnet_.reset();
}

bool TelnetClient::setWinsockLoaded(bool on)
{
    if (!on)
        close();
    winsockLoaded_ = on;
    return true;
}

bool TelnetClient::setRemoteHost(const QString& host)
{
    // winsockLoaded_ starts out false, so setWinsockLoaded(true) has to come before the host is
    // named.
    if (!winsockLoaded_)
        return fail(QStringLiteral("socket layer not loaded"));
    if (host.isEmpty() || !isHostText(host))
        return fail(QStringLiteral("not a host name: ") + host.left(80));
    remoteHost_ = host;
    return true;
}

bool TelnetClient::setRemotePort(int port)
{
    // Checked as int before the narrowing: 65536 would turn into 0 as a quint16.
    if (port < 1 || port > 65535)
        return fail(QStringLiteral("not a port: %1").arg(port));
    remotePort_ = quint16(port);
    return true;
}

bool TelnetClient::connected() const
{
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

bool TelnetClient::setConnected(bool on)
{
    if (!on) {
        close();
        return true;
    }
    if (!winsockLoaded_)
        return fail(QStringLiteral("socket layer not loaded"));
    // A connection the server has closed is gone; a new one may start.
    if (socket_ && socket_->state() == QAbstractSocket::UnconnectedState)
        close();
    if (socket_)
        return fail(QStringLiteral("connected or connecting already"));
    if (remoteHost_.isEmpty() || remotePort_ == 0)
        return fail(QStringLiteral("no remote host or port"));

    // No options are supported: libtelnet refuses whatever the server offers or asks for.
    telnet_.reset(telnet_init(nullptr, &TelnetClient::onTelnet, 0, this));
    if (!telnet_)
        return fail(QStringLiteral("out of resources"));
    auto* socket = new QTcpSocket(this);
    socket_ = socket;
    // Qt holds at most 4 * 16384 = 65536 unread bytes; beyond that, data waits in the system and
    // TCP slows the server down.
    socket->setReadBufferSize(4 * ReadPiece);
    // The receive limit counts per connection, so the total starts again here.
    received_ = 0;
    protocolError_ = false;
    wasUp_ = false;
    connect(socket, &QTcpSocket::connected, this, [this] {
        // From now on the error handler below stays silent, so Connected cannot follow a second
        // time with a failure.
        wasUp_ = true;
        Q_EMIT Connected(toInt(TelnetStatus::Ok), QString());
    });
    connect(socket, &QTcpSocket::readyRead, this, &TelnetClient::onReadyRead);
    // Queued: some failures are reported from inside connectToHost().
    connect(
        socket, &QTcpSocket::errorOccurred, this,
        [this, socket](QAbstractSocket::SocketError) {
            // A queued notice may come from a socket that close() has since replaced.
            if (socket != socket_ || wasUp_)
                return;
            const QString why = socket->errorString();
            {
                // Closed before the event, so that the handler may call setConnected(true) again;
                // the error text was copied first.
                close();
                Q_EMIT Connected(toInt(TelnetStatus::ConnectFailed), why);
            }
        },
        Qt::QueuedConnection);
    socket_->connectToHost(remoteHost_, remotePort_);
    return true;
}

bool TelnetClient::setDataToSend(const QString& text)
{
    if (!connected())
        return fail(QStringLiteral("not connected"));
    const QByteArray bytes = text.toLatin1();
    // libtelnet calls onTelnet back from inside this call. The bytes 65 255 66 go out as 65 255
    // 255 66.
    telnet_send(telnet_.get(), bytes.constData(), size_t(bytes.size()));
    return true;
}

void TelnetClient::onTelnet(telnet_t*, telnet_event_t* event, void* self)
{
    auto* client = static_cast<TelnetClient*>(self);
    switch (event->type) {
    case TELNET_EV_DATA:
        // Appended, because one telnet_recv call can report several runs of text with commands
        // between them.
        client->piece_.append(event->data.buffer, qsizetype(event->data.size));
        break;
    case TELNET_EV_SEND:
        if (client->socket_)
            client->socket_->write(event->data.buffer, qint64(event->data.size));
        break;
    case TELNET_EV_ERROR:
        // Only noted here: close() would free the libtelnet state while telnet_recv is still using
        // it. onReadyRead acts on the flag afterwards.
        client->protocolError_ = true;
        break;
    default:
        break;
    }
}

void TelnetClient::onReadyRead()
{
    const QPointer<QTcpSocket> socket = socket_;
    // A handler of DataIn may close the connection: the loop ends with it.
    while (socket && socket == socket_ && socket->bytesAvailable() > 0) {
        const QByteArray bytes = socket->read(ReadPiece);
        // Raw bytes are counted, negotiation included. Exactly maxReceiveBytes_ is still accepted;
        // one byte more closes the connection, and the piece that crossed the limit is not
        // delivered.
        received_ += bytes.size();
        if (received_ > maxReceiveBytes_) {
            close();
            Q_EMIT Error(toInt(TelnetStatus::ReceiveTooLarge),
                         QStringLiteral("more than %1 bytes received").arg(maxReceiveBytes_));
            return;
        }
        piece_.clear();
        telnet_recv(telnet_.get(), bytes.constData(), size_t(bytes.size()));
        if (protocolError_) {
            // close() also clears piece_, so text decoded from this read before the error is
            // dropped.
            close();
            Q_EMIT Error(toInt(TelnetStatus::ProtocolError), QStringLiteral("Telnet protocol error"));
            return;
        }
        if (!piece_.isEmpty()) {
            // The text is a copy of its own, so piece_ is free for reuse while a handler runs.
            const QString text = QString::fromLatin1(piece_);
            piece_.clear();
            Q_EMIT DataIn(text);
        }
    }
}

void TelnetClient::close()
{
    if (QTcpSocket* socket = socket_) {
        // Cleared first, so anything that runs during the teardown already sees no connection.
        socket_ = nullptr;
        // The socket may be the sender of the signal being handled right now.
        socket->disconnect(this);
        // Closes at once and discards bytes not yet written, so text sent just before may be lost.
        socket->abort();
        socket->deleteLater();
    }
    telnet_.reset();
    piece_.clear();
}

bool TelnetClient::fail(const QString& why)
{
    lastError_ = why;
    return false;
}
