#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <memory>

struct telnet_t;
union telnet_event_t;

// A Telnet client on one TCP connection. Every option the server offers or asks for
// is refused; the client itself offers none. Text is 8-bit (Latin-1 both ways); sent
// text goes out as given, with only the Telnet escape byte doubled.
//
// Connected is a property and an event: assigning true starts a connection that
// completes later with the Connected event (status 0 once it is up, else the failure);
// the property reads true only while the connection is up; assigning false closes it
// (no event). DataIn hands over each piece of received text as it arrives, negotiation
// bytes removed; pieces are not split into lines. A connection that brings more than
// maxReceiveBytes() is closed with Error(ReceiveTooLarge).
//
// Events are delivered on the owning thread from the event loop, never from inside
// one of this object's calls; handlers may call back into the object (closing it, say)
// and run nested event passes.
class TelnetClient : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 DefaultMaxReceiveBytes = 1 << 20;
    static constexpr qint64 ReadPiece = 16384;

    explicit TelnetClient(QObject* parent = nullptr);
    ~TelnetClient() override;
    TelnetClient(const TelnetClient&) = delete;
    TelnetClient& operator=(const TelnetClient&) = delete;

    // The socket layer; false closes the connection. While false, naming the host,
    // connecting and sending fail.
    bool winsockLoaded() const { return winsockLoaded_; }
    bool setWinsockLoaded(bool on);

    // An address or a host name (at most 255 characters, no blanks or control characters).
    QString remoteHost() const { return remoteHost_; }
    bool setRemoteHost(const QString& host);
    quint16 remotePort() const { return remotePort_; }
    bool setRemotePort(int port); // 1..65535

    bool connected() const;
    // true: refused while connected or connecting, or without host or port; a
    // connection the server has closed may be started again.
    bool setConnected(bool on);
    // Refused (false + lastError()) while not connected.
    bool setDataToSend(const QString& text);

    qint64 maxReceiveBytes() const { return maxReceiveBytes_; }
    void setMaxReceiveBytes(qint64 bytes) { maxReceiveBytes_ = bytes; }
    QString lastError() const { return lastError_; }

Q_SIGNALS:
    void Connected(int statusCode, const QString& description);
    void DataIn(const QString& text);
    void Error(int errorCode, const QString& description);

private:
    static void onTelnet(telnet_t* telnet, telnet_event_t* event, void* self);
    void onReadyRead();
    void close();
    bool fail(const QString& why);

    struct TelnetFree {
        void operator()(telnet_t* telnet) const;
    };
    QPointer<QTcpSocket> socket_; // a child; released with deleteLater()
    std::unique_ptr<telnet_t, TelnetFree> telnet_;
    QByteArray piece_; // text of the current received piece
    bool protocolError_ = false;
    bool wasUp_ = false;
    qint64 received_ = 0;
    bool winsockLoaded_ = false;
    QString remoteHost_;
    quint16 remotePort_ = 0;
    qint64 maxReceiveBytes_ = DefaultMaxReceiveBytes;
    QString lastError_;
};
