#include "BareReader.h"

#include <QString>

BareReader::BareReader()
{
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* next = server_.nextPendingConnection()) {
            auto connection = std::make_unique<Connection>();
            connection->socket.reset(next);
            // This pointer stays valid when connections_ grows, since only the owning pointers
            // move.
            Connection* c = connection.get();
            QObject::connect(next, &QIODevice::readyRead, [this, c] { read(*c->socket, c->buffer); });
            connections_.push_back(std::move(connection));
        }
    });
}

void BareReader::read(QTcpSocket& socket, QByteArray& buffer)
{
    buffer += socket.readAll();
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = buffer.indexOf("\n\r", from);
        if (end < 0)
            break;
        const QString line = QString::fromLatin1(buffer.constData() + from, end - from);
        ++lines_;
        if (line.startsWith(QLatin1String("DTMF:")))
            socket.write("INFO:RADIO Command Received but not processed.\n\rINFO:Work In Progress for this "
                         "function.\n\r");
        from = end + 2;
    }
    buffer.remove(0, from);
}
