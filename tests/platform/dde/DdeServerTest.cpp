/*
 * Runs a DdeServer and its raw clients on one thread and checks the socket it creates, the one
 * line it answers to each request, and the places where it refuses to start. The fixture builds
 * servers whose handler counts its calls and forwards to a replaceable reply function, so a test
 * can tell a request refused early from one that was handled. Requests go through exchange(),
 * which returns only once the server has closed the connection or a wait has failed.
 */
#include "RawAnswerServer.h"

#include "platform/dde/DdeServer.h"
#include "platform/dde/DdeWire.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QLocalSocket>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Sends raw bytes to the server of this thread and collects everything up to its close.
QByteArray exchange(const QString& path, const QByteArray& request)
{
    QLocalSocket socket;
    QByteArray answer;
    QObject::connect(&socket, &QLocalSocket::readyRead, [&] { answer += socket.readAll(); });
    socket.connectToServer(path);
    // The failure texts match no expected answer, so a comparison in a test fails and shows what
    // went wrong.
    if (!waitFor([&] { return socket.state() == QLocalSocket::ConnectedState; }))
        return "not connected";
    socket.write(request);
    // The server must close after its answer. One that keeps the connection open makes this wait
    // fail, and the result then carries the bytes received so far.
    if (!waitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }))
        return "not closed: " + answer;
    return answer + socket.readAll();
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    // lstat judges the path itself, not the target of a link. On failure every mode bit is
    // returned, so both kinds of check fail: 07777 is not 0700, and 07777 & 077 is 077, not 0.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

class DdeServerTest : public ::testing::Test {
protected:
    std::unique_ptr<DdeServer> makeServer(const QString& dir)
    {
        return std::make_unique<DdeServer>(dir, QStringLiteral("InternetPhone"),
                                           [this](const QString& topic, const QString& item) {
                                               // The handler reads reply at each call, so a test
                                               // may replace it before or after making the server.
                                               // It captures the fixture, which must outlive the
                                               // server.
                                               ++handled;
                                               return reply(topic, item);
                                           });
    }

    TempFolder folder;
    int handled = 0;
    std::function<DdeReply(const QString&, const QString&)> reply = [](const QString& topic,
                                                                       const QString& item) {
        return DdeReply::accept(topic + QLatin1Char('/') + item);
    };
};

TEST_F(DdeServerTest, listen_createsPrivateFolderAndSocket_andRemovesSocketAtTheEnd)
{
    const QString dir = folder.file(QStringLiteral("run/dde"));
    auto server = makeServer(dir);
    ASSERT_TRUE(server->listen()) << server->lastError().toStdString();
    EXPECT_EQ(server->socketPath(), dir + QStringLiteral("/InternetPhone"));
    EXPECT_EQ(modeOf(dir), 0700u);
    // Only the bits of group and others count here: 0755 would leave 055 and fail, while the
    // owner's bits are left open.
    EXPECT_EQ(modeOf(server->socketPath()) & 077, 0u);

    EXPECT_EQ(exchange(server->socketPath(), "JoinTopic\tHAM_RADIO_Quorvane\n"),
              "OK\tJoinTopic/HAM_RADIO_Quorvane\n");
    // An empty item still needs its tab. Without the tab the request is malformed, as the next
    // test shows.
    EXPECT_EQ(exchange(server->socketPath(), "GetIP\t\n"), "OK\tGetIP/\n");
    EXPECT_EQ(handled, 2);

    const QString path = server->socketPath();
    server.reset();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DdeServerTest, badRequests_refusedWithoutReachingTheHandler)
{
    auto server = makeServer(folder.path());
    ASSERT_TRUE(server->listen());
    struct Case {
        QByteArray request;
        QByteArray answer;
    };
    // The third request has no LF, so it must be refused on length alone; a server waiting for the
    // line end would never close. The last one has MaxRequestBytes - 2 + 3 bytes, one more than
    // the bound.
    const Case cases[] = {
        {"GetIP\n", "ERR\tmalformed request\n"},
        {"GetIP\ta\tb\n", "ERR\tmalformed request\n"},
        {QByteArray(5000, 'x'), "ERR\trequest too long\n"},
        {QByteArray(5000, 'x') + "\titem\n", "ERR\trequest too long\n"},
        // One byte beyond the bound, which counts the LF.
        {QByteArray(DdeWire::MaxRequestBytes - 2, 'x') + "\ta\n", "ERR\trequest too long\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.left(40).toStdString());
        EXPECT_EQ(exchange(server->socketPath(), c.request), c.answer);
    }
    EXPECT_EQ(handled, 0);
    // A client that leaves in the middle of its request costs nothing.
    {
        QLocalSocket leaving;
        leaving.connectToServer(server->socketPath());
        // Blocking is possible although the server shares this thread: the kernel completes a
        // connect to a listening Unix socket before the server accepts it.
        ASSERT_TRUE(leaving.waitForConnected(5000));
        leaving.write("GetIP");
        leaving.flush();
        leaving.disconnectFromServer();
        settle(50);
    }
    EXPECT_EQ(exchange(server->socketPath(), "GetIP\t\n"), "OK\tGetIP/\n");
    // A request of exactly the bound is taken.
    const QByteArray longest = QByteArray(DdeWire::MaxRequestBytes - 3, 'x') + "\ta\n";
    ASSERT_EQ(longest.size(), DdeWire::MaxRequestBytes);
    // Only the start is compared, because the default reply echoes the long topic.
    EXPECT_TRUE(exchange(server->socketPath(), longest).startsWith("OK\t"));
}

TEST_F(DdeServerTest, replyWithLineEnds_keepsOneAnswerLine)
{
    reply = [](const QString& topic, const QString&) {
        return topic == QLatin1String("GetIP") ? DdeReply::accept(QStringLiteral("one\ntwo\r"))
                                               : DdeReply::refuse(QStringLiteral("no\nway"));
    };
    auto server = makeServer(folder.path());
    ASSERT_TRUE(server->listen());
    // LF and CR each become one space, so the trailing CR of "one\ntwo\r" leaves a space at the
    // end. A raw LF would have ended the answer early.
    EXPECT_EQ(exchange(server->socketPath(), "GetIP\t\n"), "OK\tone two \n");
    EXPECT_EQ(exchange(server->socketPath(), "Connect\t\n"), "ERR\tno way\n");
}

TEST_F(DdeServerTest, existingSocket_staleOneReplaced_liveOneAndOtherFilesLeftAlone)
{
    const QString path = folder.file(QStringLiteral("InternetPhone"));

    ASSERT_TRUE(RawAnswerServer::makeStaleSocket(path));
    auto first = makeServer(folder.path());
    ASSERT_TRUE(first->listen()) << first->lastError().toStdString();

    auto second = makeServer(folder.path());
    EXPECT_FALSE(second->listen());
    EXPECT_EQ(second->lastError(),
              QStringLiteral("a program already answers for \"InternetPhone\" on %1").arg(path));
    // Destroying a server that failed to listen must not remove the socket of the live one, which
    // the next exchange checks.
    second.reset();
    EXPECT_EQ(exchange(path, "GetIP\t\n"), "OK\tGetIP/\n");

    // Ending the first server frees the path for an ordinary file of the same name.
    first.reset();
    ASSERT_TRUE(folder.write(QStringLiteral("InternetPhone"), "notes"));
    auto third = makeServer(folder.path());
    EXPECT_FALSE(third->listen());
    EXPECT_TRUE(third->lastError().contains(QLatin1String("it is not a socket")))
        << third->lastError().toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("InternetPhone")), "notes");
}

TEST_F(DdeServerTest, unsafeFolder_refused)
{
    // Mode 0757 gives write permission to others but not to the group, so the bit for others must
    // be enough for a refusal.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0757), 0);
    auto server = makeServer(folder.path());
    EXPECT_FALSE(server->listen());
    EXPECT_TRUE(server->lastError().contains(QLatin1String("writable by group or others")))
        << server->lastError().toStdString();
    EXPECT_FALSE(folder.exists(QStringLiteral("InternetPhone")));
    ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
}

} // namespace
