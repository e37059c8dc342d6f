#include "platform/dde/DdeServerSession.h"

#include "platform/dde/DdeWire.h"

#include <QLocalSocket>

DdeServerSession::DdeServerSession(QLocalSocket* socket, const DdeHandler& handler, QObject* parent)
    : QObject(parent), socket_(socket), handler_(handler)
{
    socket_->setParent(this);
    connect(socket_, &QLocalSocket::readyRead, this, &DdeServerSession::readRequest);
    connect(socket_, &QLocalSocket::disconnected, this, &QObject::deleteLater);
    // Bytes that came with the connection.
    readRequest();
}

void DdeServerSession::readRequest()
{
    if (answered_)
        return;
    buffer_.append(socket_->read(DdeWire::MaxRequestBytes + 1 - buffer_.size()));
    const qsizetype end = buffer_.indexOf('\n');
    // The bound counts the LF: a line end found in the one byte read beyond it is late.
    if (end >= DdeWire::MaxRequestBytes) {
        answer(DdeReply::refuse(QStringLiteral("request too long")));
        return;
    }
    if (end < 0) {
        if (buffer_.size() > DdeWire::MaxRequestBytes)
            answer(DdeReply::refuse(QStringLiteral("request too long")));
        else if (socket_->state() != QLocalSocket::ConnectedState)
            deleteLater();
        return;
    }
    const auto request = DdeWire::parseRequest(QByteArrayView(buffer_).first(end));
    if (!request) {
        answer(DdeReply::refuse(QStringLiteral("malformed request")));
        return;
    }
    answer(handler_ ? handler_(request->topic, request->item)
                    : DdeReply::refuse(QStringLiteral("no handler")));
}

void DdeServerSession::answer(const DdeReply& reply)
{
    answered_ = true;
    socket_->write(DdeWire::answer(reply));
    // Closes once the answer has gone out; disconnected() then ends the session.
    socket_->disconnectFromServer();
    if (socket_->state() == QLocalSocket::UnconnectedState)
        deleteLater();
}
