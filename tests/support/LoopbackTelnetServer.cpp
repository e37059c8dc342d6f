/*
 * Sends a scripted reply piece by piece. Each new connection becomes the current client, empties
 * the received bytes and starts again from the first piece.
 */
#include "LoopbackTelnetServer.h"

#include <QHostAddress>

LoopbackTelnetServer::LoopbackTelnetServer(const QString& address, quint16 port)
{
    server_.listen(QHostAddress(address), port);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            ++connections_;
            socket->setParent(this);
            client_ = socket;
            received_.clear();
            next_ = 0;
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // Looked up before the new bytes are added, so the first line end triggers one
                // piece, even when LF and CR arrive in separate reads.
                const bool queried = received_.contains("\n\r");
                received_ += socket->readAll();
                if (replyOnQuery && !queried && received_.contains("\n\r"))
                    sendNext();
            });
            if (!greeting.isEmpty())
                socket->write(greeting);
        }
    });
}

bool LoopbackTelnetServer::sendNext()
{
    // The QPointer turns null once the socket is deleted, so a late call returns false.
    if (!client_ || next_ >= pieces.size())
        return false;
    client_->write(pieces.at(next_++));
    client_->flush();
    if (next_ == pieces.size() && closeAfterReply)
        client_->disconnectFromHost();
    return true;
}
