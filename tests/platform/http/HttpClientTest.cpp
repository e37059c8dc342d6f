/*
 * Posts forms with HttpClient to a loopback server and checks which signals come back, in which
 * order and with what content. The fixture's post sets the properties and starts the request; the
 * signals arrive later from the event loop, so the tests wait until Recorder has seen an ending.
 * Recorder shortens the signals to codes, which lets a request be compared as one list such as C0,
 * T, E. A failure ends a request just as well, either as a Connected with another status or as an
 * Error.
 */
#include "platform/http/HttpClient.h"
#include "platform/http/HttpStatus.h"
#include "support/LoopbackHttpServer.h"
#include "support/WaitFor.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// What the client reported, in order: "C0", "T", "E", "X5" ...
struct Recorder {
    // The connections capture this, so a Recorder must stay where it was built and must not be
    // copied.
    explicit Recorder(HttpClient& http)
    {
        QObject::connect(&http, &HttpClient::Connected,
                         [this](int s, const QString&) { seen << QStringLiteral("C%1").arg(s); });
        QObject::connect(&http, &HttpClient::Transfer, [this](qint64 n, const QString& t) {
            // How many pieces a page arrives in depends on the network, so a run of Transfer
            // signals is stored as one "T"; page and bytes still add up every piece.
            if (seen.isEmpty() || seen.last() != QLatin1String("T"))
                seen << QStringLiteral("T");
            page += t;
            bytes += n;
        });
        QObject::connect(&http, &HttpClient::EndTransfer, [this] { seen << QStringLiteral("E"); });
        QObject::connect(&http, &HttpClient::Error,
                         [this](int c, const QString&) { seen << QStringLiteral("X%1").arg(c); });
    }
    // "C0" means connected with the reply still to come, so it is no ending; any other status
    // after "C" is.
    bool ended() const
    {
        return !seen.isEmpty() &&
               (seen.last() == QLatin1String("E") || seen.last().startsWith(QLatin1Char('X')) ||
                (seen.last().startsWith(QLatin1Char('C')) && seen.last() != QLatin1String("C0")));
    }
    QStringList seen;
    QString page;
    qint64 bytes = 0;
};

// Port 0 lets the system pick a free port. The probe closes when the function returns, so a
// connection to that port is then refused.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class HttpClientTest : public ::testing::Test {
protected:
    // The reset must come before the properties, because it clears the URL. The chain stops at the
    // first step that is refused.
    bool post(const QString& url, const QString& body = QStringLiteral("call=W1AW"))
    {
        return http.setWinsockLoaded(true) && http.setAction(HttpClient::ActionReset) &&
               http.setContentType(QStringLiteral("application/x-www-form-urlencoded")) && http.setURL(url) &&
               http.setPostData(body) && http.setAction(HttpClient::ActionPost);
    }

    LoopbackHttpServer server;
    HttpClient http;
    // Must stay below http, whose signals it connects to while it is being built.
    Recorder events{http};
};

TEST_F(HttpClientTest, postsHttp10FormAndDeliversEventsInOrderAfterTheCall)
{
    ASSERT_TRUE(server.listening());
    // The byte 0xE9 followed by "<" is not valid UTF-8, so the page compares equal only when it is
    // decoded as Latin-1, one character for each byte. The size is 6 + 40000 + 8 = 40014 bytes.
    const QByteArray page = QByteArray("<HTML>") + QByteArray(40000, 'x') + "\xe9</HTML>";
    server.page(QStringLiteral("/cgi-bin/webcall"), page);

    // The body holds blanks and a part without "=", and must arrive as given: the client does no
    // encoding of its own.
    ASSERT_TRUE(post(server.url(QStringLiteral("/cgi-bin/webcall")),
                     QStringLiteral("call=W1AW&myzip= &submit Search")));
    EXPECT_TRUE(events.seen.isEmpty()); // nothing from inside the call
    ASSERT_TRUE(waitFor([&] { return events.ended(); }));

    EXPECT_EQ(events.seen, (QStringList{"C0", "T", "E"}));
    EXPECT_EQ(events.page, QString::fromLatin1(page));
    EXPECT_EQ(events.bytes, page.size());
    ASSERT_EQ(server.requests().size(), 1u);
    const auto& request = server.requests().front();
    EXPECT_EQ(request.requestLine, "POST /cgi-bin/webcall HTTP/1.0");
    EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.body, "call=W1AW&myzip= &submit Search");
    EXPECT_FALSE(http.busy());
}

TEST_F(HttpClientTest, failuresArriveAsConnectedStatusOrErrorEvent)
{
    ASSERT_TRUE(server.listening());
    server.reply(QStringLiteral("/broken"), {LoopbackHttpServer::Mode::Status, {}, 500});
    server.page(QStringLiteral("/big"), QByteArray(3000, 'y'));
    server.reply(QStringLiteral("/silent"), {LoopbackHttpServer::Mode::NeverAnswer, {}, 200});
    // The cap lies below the 3000 bytes of /big, and the short timeout below ends the request to
    // /silent.
    http.setMaxReplyBytes(2000);
    http.setTimeoutMs(300);

    // A refused connection is told by the status of Connected alone. The other three do connect,
    // so C0 comes first and the failure follows as an Error.
    const struct {
        QString url;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort()),
         {QStringLiteral("C%1").arg(toInt(HttpStatus::ConnectFailed))}},
        {server.url(QStringLiteral("/broken")),
         {"C0", QStringLiteral("X%1").arg(toInt(HttpStatus::HttpError))}},
        {server.url(QStringLiteral("/big")),
         {"C0", QStringLiteral("X%1").arg(toInt(HttpStatus::ReplyTooLarge))}},
        {server.url(QStringLiteral("/silent")),
         {"C0", QStringLiteral("X%1").arg(toInt(HttpStatus::TimedOut))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // One recorder serves all the rounds; an old ending left in it would satisfy the next wait
        // at once.
        events.seen.clear();
        events.bytes = 0;
        ASSERT_TRUE(post(c.url));
        ASSERT_TRUE(waitFor([&] { return events.ended(); }));
        // Leaves time for a second ending, which would then show in the list.
        settle(50);
        // Pieces below the cap may come before the end; they do not matter here.
        events.seen.removeAll(QStringLiteral("T"));
        EXPECT_EQ(events.seen, c.expected);
        EXPECT_LE(events.bytes, 2000);
    }
}

TEST_F(HttpClientTest, stoppingEndsTheRequestWithoutFurtherEvents)
{
    ASSERT_TRUE(server.listening());
    server.reply(QStringLiteral("/endless"),
                 {LoopbackHttpServer::Mode::NeverEnd, QByteArray("<P>START\n"), 200});
    // The plus turns each lambda into a plain function pointer. Both then have the same type,
    // which the list needs.
    for (auto stop : {+[](HttpClient& h) { return h.setAction(HttpClient::ActionIdle); },
                      +[](HttpClient& h) { return h.setWinsockLoaded(false); }}) {
        events.seen.clear();
        ASSERT_TRUE(post(server.url(QStringLiteral("/endless"))));
        // Stops only once data has arrived, so the request is cut in the middle of a reply that
        // would never end.
        ASSERT_TRUE(waitFor([&] { return events.seen.contains(QLatin1String("T")); }));
        ASSERT_TRUE(stop(http));
        // Taken after the stop, so what is compared is the silence that has to follow it.
        const QStringList before = events.seen;
        settle(100);
        EXPECT_EQ(events.seen, before);
        EXPECT_FALSE(http.busy());
    }
}

TEST_F(HttpClientTest, refusesPropertiesAndActionsItCannotTake)
{
    EXPECT_FALSE(http.setAction(HttpClient::ActionPost)); // socket layer not loaded
    http.setWinsockLoaded(true);
    // The socket layer is loaded by now, so this refusal can come only from the missing URL.
    EXPECT_FALSE(http.setAction(HttpClient::ActionPost)); // no URL
    EXPECT_FALSE(http.setAction(3));
    // Other schemes, a blank, an empty text and a line break are refused. A line break would end
    // the request line or a header early and turn the rest into a line of its own, as with the
    // content type below.
    for (const char* url :
         {"ftp://127.0.0.1/x", "file:///etc/passwd", "http://127.0.0.1/a b", "", "http://x/\r\n"})
        EXPECT_FALSE(http.setURL(QString::fromLatin1(url))) << url;
    EXPECT_FALSE(http.setContentType(QStringLiteral("text/plain\r\nX-Injected: 1")));
    // The scheme is compared without regard to case.
    EXPECT_TRUE(http.setURL(QStringLiteral("HTTPS://127.0.0.1/x")));
    EXPECT_TRUE(http.setAction(HttpClient::ActionReset));
    EXPECT_TRUE(http.url().isEmpty());
}

} // namespace
