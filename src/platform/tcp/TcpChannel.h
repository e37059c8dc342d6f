#pragma once

#include "platform/tcp/LineSplitter.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <optional>

// One established connection of the link layers (listener or caller side): 8-bit text in and
// out (Latin-1 both ways), received text cut at the line end, a bounded send queue, TCP
// keepalive on (TcpKeepAlive), so a vanished peer ends as a failure.
//
// Ownership: the layer holds the channel through std::shared_ptr; the channel owns its socket.
// Every socket notification reaches the channel queued, through the layer's event queue (the
// context object), so a handler never runs inside a Qt socket call and may close the channel,
// send on it, or run nested event passes. While a handler runs the channel keeps itself alive.
// The pieces that wait (a read brings many) reach the nested passes of a handler one per
// pass, in order, as pieces of later reads would.
// After close(), or after the closed handler was called, no handler runs any more.
class TcpChannel : public std::enable_shared_from_this<TcpChannel> {
public:
    static constexpr qint64 SendQueueLimit = 64 * 1024;  // bytes waiting in the send queue
    static constexpr qint64 ReadBufferLimit = 64 * 1024; // bytes the socket buffers unread
    static constexpr int LingerMs = 10000;               // unsent bytes get this long after close()

    enum class SendResult { Queued, WouldBlock, NotConnected };

    struct Handlers {
        std::function<void(const QString& text, bool eol)> dataIn;
        std::function<void()> readyToSend;
        // The peer closed the connection or it failed (status per TcpStatus). Called once.
        std::function<void(int status, const QString& description)> closed;
    };

    // socket: connected. context: the owning layer; it must outlive the channel or close() it
    // first. maxPiece: the longest piece handed to dataIn.
    static std::shared_ptr<TcpChannel> create(std::unique_ptr<QTcpSocket> socket, QObject& context,
                                              qsizetype maxPiece, Handlers handlers);
    ~TcpChannel();
    TcpChannel(const TcpChannel&) = delete;
    TcpChannel& operator=(const TcpChannel&) = delete;

    // Posts the first ready report, then handles whatever has arrived already.
    void start();
    // The program's own close: no handler runs any more; bytes still queued get LingerMs to go.
    void close();
    bool isOpen() const { return !closed_; }

    // Queues text (Latin-1) for sending. A send that would take the queue beyond SendQueueLimit
    // is refused (WouldBlock) unless the queue is empty; readyToSend follows once it has drained.
    SendResult send(const QString& text);
    // Sends through channel (none: not connected); the reason it failed, or the empty
    // text when the text was queued.
    static QString trySend(TcpChannel* channel, const QString& text);

    QString eol() const { return QString::fromLatin1(splitter_.eol()); }
    void setEol(const QString& eol) { splitter_.setEol(eol.toLatin1()); }

    // The connection's socket descriptor, -1 once closed.
    qintptr socketDescriptor() const { return socket_ ? socket_->socketDescriptor() : -1; }
    // Blocks until what is queued for sending has gone to the system, or the deadline has
    // passed; runs no handler and no event. Whether everything went out.
    bool flush(const QDeadlineTimer& deadline);
    // The same for a socket that no channel serves (a retired one).
    static bool flushSocket(QTcpSocket& socket, const QDeadlineTimer& deadline);

    const QString& peerHost() const { return peerHost_; }
    quint16 peerPort() const { return peerPort_; }
    quint16 localPort() const { return localPort_; }

    // An address as the link shows it: IPv4-mapped IPv6 addresses in dotted IPv4 form.
    static QString addressText(const QHostAddress& address);
    // Ends a socket that no channel serves: closes it at once when nothing waits to be sent,
    // else after the queue has gone out (at most LingerMs), owned by owner meanwhile.
    static void retire(std::unique_ptr<QTcpSocket> socket, QObject* owner);

private:
    TcpChannel(std::unique_ptr<QTcpSocket> socket, QObject& context, qsizetype maxPiece, Handlers handlers);
    void wire();
    // Hands over the next piece, or ends the channel once the peer's close has been read.
    void pump();
    std::optional<LineSplitter::Piece> nextPiece();
    bool ended() const;
    void pumpLater();
    void onBytesWritten();
    void finish();

    std::unique_ptr<QTcpSocket> socket_;
    QPointer<QObject> context_;
    LineSplitter splitter_;
    Handlers handlers_;
    QString peerHost_;
    quint16 peerPort_ = 0;
    quint16 localPort_ = 0;
    bool closed_ = false;
    bool waitingToSend_ = false;
    bool pumpPosted_ = false;
    int handing_ = 0; // dataIn handlers of this channel running, nested ones included
};
