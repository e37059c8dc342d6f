#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <memory>
#include <vector>

class TcpChannel;

// The link's listener: accepts TCP connections on its local port and numbers them from 1,
// each new one taking the lowest number not in use, at most connectionLimit() at once
// (further ones are closed at once and reported through Error). Text is 8-bit (Latin-1
// both ways).
//
// Every event is delivered on the owning thread from the event queue, never from inside one of
// this object's calls. Handlers may call back into the object (close a connection, send, change
// the listening state) and may run nested event passes; a handler must not delete the object
// (use deleteLater()). Once the program has closed a connection, no event of it is delivered,
// even when a new connection has taken its number.
class TcpDaemon : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxConnections = 995;
    // Descriptors kept free beside the connections for the program's own files, sockets,
    // pipes and threads: those open when listening starts, and this many more.
    static constexpr int DescriptorReserve = 64;
    static constexpr int MaxLineLength = 2048; // a longer line is handed over in pieces of this length

    explicit TcpDaemon(QObject* parent = nullptr);
    ~TcpDaemon() override;
    TcpDaemon(const TcpDaemon&) = delete;
    TcpDaemon& operator=(const TcpDaemon&) = delete;

    // The socket layer; true from construction. false stops listening and closes every
    // connection (no Disconnected events); while false, listening and sending fail.
    bool winsockLoaded() const { return winsockLoaded_; }
    bool setWinsockLoaded(bool on);

    // The port and bind address to listen on (empty address: any). Refused while listening.
    quint16 localPort() const { return localPort_; }
    bool setLocalPort(quint16 port);
    QString localAddress() const { return localAddress_; }
    bool setLocalAddress(const QString& address);
    // The port actually bound while listening (the chosen one for local port 0), else 0.
    quint16 boundPort() const;

    bool listening() const;
    // true: listen (false + lastError() when the port cannot be bound). false: accept no more
    // connections; those that are up stay up.
    bool setListening(bool on);

    // The connections held at once: MaxConnections, or as many as the descriptor limit in
    // force leaves room for beside the reserve (at least 1).
    int connectionLimit() const;

    // Per connection number, 1 to MaxConnections. A number not in use reads as not connected.
    bool isConnected(int id) const;
    // false closes connection id (no Disconnected event for it; queued bytes still go out);
    // true is refused: the listener's connections are opened by the peers.
    bool setConnected(int id, bool on);
    QString remoteHost(int id) const; // the peer's address, IPv4 in dotted form
    quint16 remotePort(int id) const;
    // The line end at which received text is cut; empty (the default): text as it arrives.
    QString eol(int id) const;
    bool setEOL(int id, const QString& eol);
    // Queues text for connection id. false + lastError(): not connected, or "would block" when
    // the connection's send queue is full; ReadyToSend(id) follows once it has drained.
    bool setDataToSend(int id, const QString& text);

    QString lastError() const { return lastError_; }

    // The socket descriptor of connection id, -1 when it is not connected.
    qintptr socketDescriptor(int id) const;
    // The program ending: blocks until the bytes queued on every connection (closed ones
    // still lingering included) have gone to the system, or the deadline has passed. No
    // event is delivered meanwhile.
    void drain(const QDeadlineTimer& deadline);

Q_SIGNALS:
    // Errors with no other outlet: the listening socket's, a connection refused for the limit.
    void Error(int errorCode, const QString& description);
    // Before a connection gets its number; *accept starts true, false closes it at once.
    void ConnectionRequest(const QString& remoteHost, bool* accept);
    void Connected(int connectionId, int statusCode, const QString& description);
    // The peer closed connection id or it failed; statusCode 0 for an orderly close. The
    // number is free again when this arrives. Any unterminated rest came before it as DataIn.
    void Disconnected(int connectionId, int statusCode, const QString& description);
    // After Connected, and again whenever a send had to wait and the queue has drained.
    void ReadyToSend(int connectionId);
    // Received text cut at the connection's line end (not included); eol false for a piece of
    // an over-long line, the rest at the close, or text received with an empty line end.
    void DataIn(int connectionId, const QString& text, bool eol);

private:
    void acceptPending();
    void accept(std::unique_ptr<QTcpSocket> socket);
    int lowestFreeNumber() const;
    int connectionCount() const;
    TcpChannel* channel(int id) const;
    void closeAll();
    bool fail(const QString& why);

    QTcpServer server_;
    QTimer resumeAccepting_;
    std::vector<std::shared_ptr<TcpChannel>> connections_; // index: number - 1
    bool winsockLoaded_ = true;
    quint16 localPort_ = 0;
    QString localAddress_;
    QString lastError_;
    int descriptorsAtListen_ = 0; // the program's own, counted when listening starts
};
