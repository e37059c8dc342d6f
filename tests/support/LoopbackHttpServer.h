#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <vector>

// A small HTTP server on a loopback address for the tests, on the test's own thread.
// Each path has a reply; every request is recorded as received.
class LoopbackHttpServer : public QObject {
public:
    enum class Mode {
        Page,        // status line, headers, the page, then the connection closes
        NeverAnswer, // takes the request and says nothing
        NeverEnd,    // headers and a piece of page, then another piece now and then
        Status,      // an error status, no page
        Trickle,     // status line, headers and page one byte every 20 ms, then it closes
    };
    struct Reply {
        Mode mode = Mode::Page;
        QByteArray page;
        int status = 200;
    };
    struct Request {
        QByteArray requestLine;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit LoopbackHttpServer(const QString& address = QStringLiteral("127.0.0.1"));

    bool listening() const { return server_.isListening(); }
    QString url(const QString& path) const;
    void reply(const QString& path, Reply reply) { replies_.insert(path.toLatin1(), std::move(reply)); }
    void page(const QString& path, const QByteArray& page) { reply(path, {Mode::Page, page, 200}); }
    const std::vector<Request>& requests() const { return requests_; }

private:
    void onConnection();
    void onData(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);

    QTcpServer server_;
    QString address_;
    QHash<QByteArray, Reply> replies_;
    std::vector<Request> requests_;
};
