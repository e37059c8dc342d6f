#pragma once

#include "platform/dde/DdeReply.h"

#include <QByteArray>
#include <QObject>

class QLocalSocket;

// One connection of a DdeServer: reads one request line, answers it, closes, and deletes
// itself (deleteLater) once the connection is closed.
class DdeServerSession : public QObject {
    Q_OBJECT
public:
    // Takes the socket as its child. The handler must outlive the session (the server, the
    // session's parent, holds it).
    DdeServerSession(QLocalSocket* socket, const DdeHandler& handler, QObject* parent);
    DdeServerSession(const DdeServerSession&) = delete;
    DdeServerSession& operator=(const DdeServerSession&) = delete;

private:
    void readRequest();
    void answer(const DdeReply& reply);

    QLocalSocket* socket_; // child of this session
    const DdeHandler& handler_;
    QByteArray buffer_;
    bool answered_ = false;
};
