#pragma once

#include "platform/dde/DdeReply.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

// The server end of the DDE conversations of one application: listens on the Unix-domain socket
// <dir>/<application> (mode 0700, in a folder of mode 0700 that it creates when missing) and
// answers one request line per connection through its handler, then closes the connection.
//
// The handler runs on this object's thread from its event loop, once per complete request; it
// must not delete the server. Requests that are not one "topic TAB item" line of at most
// DdeWire::MaxRequestBytes are refused with ERR without reaching the handler.
class DdeServer : public QObject {
    Q_OBJECT
public:
    using Reply = DdeReply;
    using Handler = DdeHandler;

    DdeServer(QString socketDir, QString application, Handler handler, QObject* parent = nullptr);
    ~DdeServer() override; // stops listening and removes the socket
    DdeServer(const DdeServer&) = delete;
    DdeServer& operator=(const DdeServer&) = delete;

    // Starts listening. false + lastError() when the application name cannot name a socket, the
    // folder cannot be created or is unsafe, a live server already answers on the socket, a
    // file that is not a socket stands in the way, or the socket cannot be bound. A stale
    // socket (nobody answers on it) is removed first.
    bool listen();
    // Stops listening and removes the socket; requests under way are still answered.
    void close();
    bool isListening() const { return server_.isListening(); }

    QString socketPath() const;
    QString lastError() const { return lastError_; }

private:
    bool fail(const QString& description);
    void acceptConnections();

    QString socketDir_;
    QString application_;
    Handler handler_;
    QLocalServer server_;
    QString lastError_;
};
