#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

class TcpChannel;

// The link's caller side: one outgoing TCP connection, bound to its local port and address
// (SO_REUSEADDR, so the port can be used again right after a call) before every connect.
// Text is 8-bit (Latin-1 both ways).
//
// Every event is delivered on the owning thread from the event queue, never from inside one of
// this object's calls. Handlers may call back into the object and may run nested event passes;
// a handler must not delete the object (use deleteLater()). Once the program has closed the
// connection or cancelled a connect, no event of it is delivered.
class TcpPort : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxLineLength = 2048; // a longer line is handed over in pieces of this length
    static constexpr int DefaultConnectTimeoutMs = 30000;

    explicit TcpPort(QObject* parent = nullptr);
    ~TcpPort() override;
    TcpPort(const TcpPort&) = delete;
    TcpPort& operator=(const TcpPort&) = delete;

    // The socket layer; true from construction. false closes the connection or cancels the
    // connect (no events); while false, connecting and sending fail.
    bool winsockLoaded() const { return winsockLoaded_; }
    bool setWinsockLoaded(bool on);

    // Local port (0: any) and bind address (empty: any); they take effect at the next connect.
    quint16 localPort() const { return localPort_; }
    bool setLocalPort(quint16 port);
    QString localAddress() const { return localAddress_; }
    bool setLocalAddress(const QString& address);
    // The bind address when set, else the machine's first non-loopback IPv4 address, else 127.0.0.1.
    QString localHost() const;
    // Whether the local address and port can be bound now (free, and allowed to this
    // user); false + lastError() when not. Keeps nothing bound.
    bool checkLocalPort();
    // The local port of the connection that is up or being made, else 0.
    quint16 boundPort() const;

    // Where the next connect goes: an address or a host name (at most 255 characters, no
    // blanks or control characters); they take effect at the next connect.
    QString remoteHost() const { return remoteHost_; }
    bool setRemoteHost(const QString& host);
    quint16 remotePort() const { return remotePort_; }
    bool setRemotePort(quint16 port);

    // How long a connect may take before it fails with Connected(non-zero, "timed out").
    int connectTimeoutMs() const { return connectTimeoutMs_; }
    void setConnectTimeoutMs(int ms);

    bool isConnected() const; // true once the connection is up
    // true starts a connect that completes later with the Connected event; refused (false +
    // lastError()) while a connection is up or a connect is under way, or when the remote host
    // or port is missing. false closes the connection or cancels the connect (no event).
    bool setConnected(bool on);

    // The line end at which received text is cut; empty (the default): text as it arrives.
    QString eol() const { return eol_; }
    bool setEOL(const QString& eol);
    // Queues text. false + lastError(): not connected, or "would block" when the send queue is
    // full; ReadyToSend follows once it has drained.
    bool setDataToSend(const QString& text);

    QString lastError() const { return lastError_; }

    // The connection's socket descriptor, -1 when it is not up.
    qintptr socketDescriptor() const;
    // The program ending: blocks until the bytes queued on the connection (a closed one still
    // lingering included) have gone to the system, or the deadline has passed. No event is
    // delivered meanwhile.
    void drain(const QDeadlineTimer& deadline);

Q_SIGNALS:
    // Errors with no other outlet (the caller side reports all it knows through Connected
    // and Disconnected; kept for the program's handler).
    void Error(int errorCode, const QString& description);
    // The connect attempt ended: 0 = up; otherwise it failed (refused, unreachable, bind
    // failure, timed out) and description says why.
    void Connected(int statusCode, const QString& description);
    // The peer closed the connection or it failed; statusCode 0 for an orderly close. Any
    // unterminated rest came before it as DataIn.
    void Disconnected(int statusCode, const QString& description);
    // After Connected(0), and again whenever a send had to wait and the queue has drained.
    void ReadyToSend();
    // Received text cut at the line end (not included); eol false for a piece of an over-long
    // line, the rest at the close, or text received with an empty line end.
    void DataIn(const QString& text, bool eol);

private:
    void onConnectDone(quint64 attempt);
    void onConnectError(quint64 attempt);
    void failConnect(int status, const QString& description);
    void closeConnection();
    bool fail(const QString& why);

    std::unique_ptr<QTcpSocket> connecting_;
    std::shared_ptr<TcpChannel> channel_;
    QTimer connectTimer_;
    quint64 attempt_ = 0; // numbers the connect attempts; stale notices carry an old number
    bool winsockLoaded_ = true;
    quint16 localPort_ = 0;
    QString localAddress_;
    QString remoteHost_;
    quint16 remotePort_ = 0;
    QString eol_;
    int connectTimeoutMs_ = DefaultConnectTimeoutMs;
    QString lastError_;
};
