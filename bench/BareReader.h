#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

// The baseline of the flood benchmark: a bare QTcpSocket line reader on the GUI
// thread that cuts the received bytes at LF CR, makes each line a text, and answers
// a "DTMF:" line with the station's two answer lines.
class BareReader {
public:
    BareReader();
    quint16 port() const { return server_.serverPort(); }
    long lines() const { return lines_; }

private:
    void read(QTcpSocket& socket, QByteArray& buffer);

    struct Connection {
        std::unique_ptr<QTcpSocket> socket;
        QByteArray buffer;
    };
    QTcpServer server_;
    std::vector<std::unique_ptr<Connection>> connections_;
    long lines_ = 0;
};
