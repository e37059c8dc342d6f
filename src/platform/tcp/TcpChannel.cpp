#include "platform/tcp/TcpChannel.h"

#include "platform/tcp/TcpKeepAlive.h"
#include "platform/tcp/TcpStatus.h"

#include <QHostAddress>
#include <QTimer>

namespace {
constexpr qint64 ReadChunk = 16 * 1024;
}

std::shared_ptr<TcpChannel> TcpChannel::create(std::unique_ptr<QTcpSocket> socket, QObject& context,
                                               qsizetype maxPiece, Handlers handlers)
{
    std::shared_ptr<TcpChannel> channel(
        new TcpChannel(std::move(socket), context, maxPiece, std::move(handlers)));
    // Wiring needs weak_from_this(), which yields nothing until a shared_ptr owns the object, so
    // it cannot happen in the constructor.
    channel->wire();
    return channel;
}

TcpChannel::TcpChannel(std::unique_ptr<QTcpSocket> socket, QObject& context, qsizetype maxPiece,
                       Handlers handlers)
    : socket_(std::move(socket)), context_(&context), splitter_(maxPiece), handlers_(std::move(handlers))
{
    // With a bounded read buffer Qt stops reading when nobody empties it, and TCP then slows the
    // sender down.
    socket_->setReadBufferSize(ReadBufferLimit);
    TcpKeepAlive::enable(*socket_);
    // The peer data is copied now because the socket is gone after closing, while the getters
    // still have to answer.
    peerHost_ = addressText(socket_->peerAddress());
    peerPort_ = socket_->peerPort();
    localPort_ = socket_->localPort();
}

TcpChannel::~TcpChannel()
{
    close();
}

void TcpChannel::wire()
{
    // Queued through the layer's event queue: the handlers then never run inside a socket call,
    // and a notice that is still queued when the channel goes away finds nothing to do.
    const std::weak_ptr<TcpChannel> weak = weak_from_this();
    // The notices hold only a weak reference, so a queued one does not prolong the channel's life.
    const auto pumpLater = [weak] {
        if (const auto channel = weak.lock())
            channel->pump();
    };
    QTcpSocket* socket = socket_.get();
    QObject* context = context_.data();
    QObject::connect(socket, &QIODevice::readyRead, context, pumpLater, Qt::QueuedConnection);
    QObject::connect(socket, &QAbstractSocket::disconnected, context, pumpLater, Qt::QueuedConnection);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, context, pumpLater, Qt::QueuedConnection);
    QObject::connect(
        socket, &QIODevice::bytesWritten, context,
        [weak] {
            if (const auto channel = weak.lock())
                channel->onBytesWritten();
        },
        Qt::QueuedConnection);
}

// Posted rather than run directly, so the caller has returned from start() before the first
// handler runs. pump() checks closed_ itself, which covers a readyToSend handler that closes the
// channel.
void TcpChannel::start()
{
    if (closed_ || !context_)
        return;
    const std::weak_ptr<TcpChannel> weak = weak_from_this();
    QMetaObject::invokeMethod(
        context_.data(),
        [weak] {
            const auto channel = weak.lock();
            if (!channel || channel->closed_)
                return;
            if (channel->handlers_.readyToSend)
                channel->handlers_.readyToSend();
            channel->pump();
        },
        Qt::QueuedConnection);
}

void TcpChannel::close()
{
    // Set first, so notices already in the queue find the channel closed. A second call finds no
    // socket and does nothing.
    closed_ = true;
    if (socket_)
        retire(std::move(socket_), context_.data());
}

TcpChannel::SendResult TcpChannel::send(const QString& text)
{
    if (closed_ || !socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        return SendResult::NotConnected;
    const QByteArray bytes = text.toLatin1();
    const qint64 queued = socket_->bytesToWrite();
    // With 60000 bytes waiting, 6000 more would make 66000, above 65536, and are refused. An empty
    // queue takes a text of any length; otherwise one longer than the limit could never be sent.
    if (queued > 0 && queued + bytes.size() > SendQueueLimit) {
        waitingToSend_ = true;
        return SendResult::WouldBlock;
    }
    if (!bytes.isEmpty() && socket_->write(bytes) != bytes.size())
        return SendResult::NotConnected;
    return SendResult::Queued;
}

void TcpChannel::pump()
{
    if (closed_)
        return;
    // The pieces that wait are handed over by a pending event of their own: while a handler
    // of this channel runs nested event passes (a wait), each pass hands over one piece, just
    // as a piece of a later read would arrive; outside a handler they follow one another at
    // once. Each piece is taken out of the splitter before it is handed over, so the order of
    // hand-over stays the order of arrival however the runs nest. A handler may drop the last
    // reference (its layer closes the channel).
    const auto keep = shared_from_this();
    do {
        auto piece = nextPiece();
        if (!piece) {
            if (ended())
                finish();
            return;
        }
        pumpLater();
        ++handing_;
        handlers_.dataIn(QString::fromLatin1(piece->text), piece->eol);
        --handing_;
        if (closed_)
            return;
    } while (handing_ == 0);
}

std::optional<LineSplitter::Piece> TcpChannel::nextPiece()
{
    // The socket is read only once the splitter holds no complete piece, so what waits here
    // stays within the splitter's bound and the socket's read buffer.
    for (;;) {
        if (auto piece = splitter_.next())
            return piece;
        if (socket_->bytesAvailable() <= 0)
            break;
        splitter_.append(socket_->read(ReadChunk));
    }
    if (!ended())
        return std::nullopt;
    return splitter_.takeRest();
}

bool TcpChannel::ended() const
{
    const QAbstractSocket::SocketState state = socket_->state();
    return state == QAbstractSocket::UnconnectedState || state == QAbstractSocket::ClosingState;
}

void TcpChannel::pumpLater()
{
    // At most one such event waits at a time.
    if (pumpPosted_ || !context_)
        return;
    pumpPosted_ = true;
    const std::weak_ptr<TcpChannel> weak = weak_from_this();
    QMetaObject::invokeMethod(
        context_.data(),
        [weak] {
            if (const auto channel = weak.lock()) {
                channel->pumpPosted_ = false;
                channel->pump();
            }
        },
        Qt::QueuedConnection);
}

void TcpChannel::finish()
{
    closed_ = true;
    // Error and text are read before the socket is given away. UnknownSocketError is the value of
    // a socket that has had no error, hence Ok with an empty description.
    const QAbstractSocket::SocketError error = socket_->error();
    const TcpStatus status =
        error == QAbstractSocket::UnknownSocketError ? TcpStatus::Ok : tcpStatusOf(error);
    const QString description = status == TcpStatus::Ok ? QString() : socket_->errorString();
    retire(std::move(socket_), context_.data());
    if (handlers_.closed)
        handlers_.closed(toInt(status), description);
}

void TcpChannel::onBytesWritten()
{
    // Waits for a completely empty queue, and only after a refused send; ordinary progress is not
    // reported.
    if (closed_ || !waitingToSend_ || socket_->bytesToWrite() > 0)
        return;
    // Cleared before the handler runs, because a send inside it may be refused and set the flag
    // anew.
    waitingToSend_ = false;
    const auto keep = shared_from_this();
    if (handlers_.readyToSend)
        handlers_.readyToSend();
}

bool TcpChannel::flush(const QDeadlineTimer& deadline)
{
    return !socket_ || flushSocket(*socket_, deadline);
}

bool TcpChannel::flushSocket(QTcpSocket& socket, const QDeadlineTimer& deadline)
{
    // Every notification of a channel's socket is queued, so the signals that the waits
    // emit run no handler here.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.bytesToWrite() > 0) {
        if (deadline.hasExpired())
            return false;
        // The wait is at least 1 ms. A deadline that never expires reports -1 as remaining time,
        // which also becomes 1 ms, and the loop simply repeats.
        socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return socket.bytesToWrite() == 0;
}

QString TcpChannel::addressText(const QHostAddress& address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (isIPv4)
        return QHostAddress(ipv4).toString();
    QHostAddress plain(address);
    plain.setScopeId(QString());
    return plain.toString();
}

void TcpChannel::retire(std::unique_ptr<QTcpSocket> socket, QObject* owner)
{
    if (!socket)
        return;
    // Cuts the channel's connections; it has to precede the connect below, which it would
    // otherwise undo.
    socket->disconnect();
    if (owner && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0) {
        // Parent ownership from here on: the socket deletes itself once its queue is out.
        QTcpSocket* lingering = socket.release();
        lingering->setParent(owner);
        QObject::connect(lingering, &QAbstractSocket::stateChanged, lingering,
                         [lingering](QAbstractSocket::SocketState state) {
                             if (state == QAbstractSocket::UnconnectedState)
                                 lingering->deleteLater();
                         });
        // The socket is the timer's context, so the call lapses if the socket is deleted earlier.
        QTimer::singleShot(LingerMs, lingering, [lingering] {
            lingering->abort();
            lingering->deleteLater();
        });
        lingering->disconnectFromHost();
        return;
    }
    // Reached with an empty queue, without an owner or without a connection; anything unsent is
    // dropped.
    socket->abort();
}

QString TcpChannel::trySend(TcpChannel* channel, const QString& text)
{
    if (!channel)
        return QStringLiteral("not connected");
    switch (channel->send(text)) {
    case SendResult::Queued:
        return QString();
    case SendResult::WouldBlock:
        return QStringLiteral("would block");
    case SendResult::NotConnected:
        break;
    }
    return QStringLiteral("not connected");
}
