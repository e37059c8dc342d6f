/*
 * Accepts connections on a loopback port, gathers the bytes of each socket until a whole request
 * is there, records it and sends the reply registered for its path. The unread buffer and the
 * answered flag are dynamic properties of the socket, so connections never mix. All of it runs
 * from event loop signals, so a test has to keep that loop running while its client waits.
 */
#include "LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

LoopbackHttpServer::LoopbackHttpServer(const QString& address) : address_(address)
{
    // Port 0 lets the system pick a free port; url() reads the real one back from serverPort().
    server_.listen(QHostAddress(address), 0);
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
}

QString LoopbackHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://%1:%2%3").arg(address_).arg(server_.serverPort()).arg(path);
}

void LoopbackHttpServer::onConnection()
{
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttpServer::onData(QTcpSocket* socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    // The header block ends at the first blank line. Bytes that come after the answer are still
    // buffered but start no second one.
    if (end < 0 || socket->property("answered").toBool())
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    request.requestLine = lines.value(0).trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the CR LF CR LF itself: with end = 60 and a length of 10, the body is cut only once
    // 74 bytes are there.
    if (buffer.size() - (end + 4) < length)
        return;
    request.body = buffer.mid(end + 4, length);
    socket->setProperty("answered", true);
    requests_.push_back(request);
    answer(socket, request);
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Request& request)
{
    const QByteArray path = request.requestLine.split(' ').value(1);
    // The key is the second word of the request line, query string included; a path without a
    // reply gets 404.
    const Reply reply = replies_.value(path, Reply{Mode::Status, {}, 404});
    switch (reply.mode) {
    case Mode::NeverAnswer:
        return;
    case Mode::Status:
        socket->write("HTTP/1.0 " + QByteArray::number(reply.status) +
                      " Failed\r\nContent-Length: 0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    case Mode::Page:
        socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n");
        socket->write(reply.page);
        socket->disconnectFromHost();
        return;
    case Mode::NeverEnd: {
        socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n");
        socket->write(reply.page);
        // As a child of the socket the timer dies with it, so no tick can write to a deleted
        // socket.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket] { socket->write("<P>MORE\n"); });
        timer->start(20);
        return;
    }
    case Mode::Trickle: {
        // The bytes still to send outlive this call, so the timer's handler shares ownership of
        // them.
        auto rest =
            std::make_shared<QByteArray>("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + reply.page);
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket, timer, rest] {
            if (rest->isEmpty()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(rest->left(1));
            rest->remove(0, 1);
        });
        timer->start(20);
        return;
    }
    }
}
