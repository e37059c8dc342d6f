#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

// A line server on a loopback address for the Telnet tests, on the test's own thread.
// A client's first bytes may be answered with a greeting (negotiation bytes, say); when
// a query line ending LF CR has arrived, the reply's pieces are sent: the first at
// once (unless replyOnQuery is false), each further one when the test calls sendNext(). Everything received
// is kept.
class LoopbackTelnetServer : public QObject {
public:
    LoopbackTelnetServer(const QString& address, quint16 port);

    bool listening() const { return server_.isListening(); }
    QString error() const { return server_.errorString(); }
    quint16 port() const { return server_.serverPort(); }

    QByteArray greeting;      // sent when a client connects
    QList<QByteArray> pieces; // the reply to a query
    bool closeAfterReply = false;
    bool replyOnQuery = true; // false: the test sends every piece with sendNext()

    const QByteArray& received() const { return received_; }
    int connections() const { return connections_; }
    bool clientOpen() const { return client_ && client_->state() == QAbstractSocket::ConnectedState; }
    // Sends the next piece of the reply; false when none is left.
    bool sendNext();

private:
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    QByteArray received_;
    int next_ = 0;
    int connections_ = 0;
};
