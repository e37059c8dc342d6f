/*
 * Tests the DDE client, which talks to another program through a Unix socket named after that
 * program in a folder. A caller sets the topic as "program|topic" and the item, opens the
 * conversation with Manual mode, makes requests and closes it with None. Failures come back as
 * false or an empty optional, with the reason in lastError. ServerThread plays a working partner
 * and records its requests, while RawAnswerServer sends chosen bytes to produce broken or late
 * answers. Other tests spoil the folder, the socket, the topic or the item, and check that no
 * request gets out.
 */
#include "RawAnswerServer.h"
#include "support/ServerThread.h"
#include "support/StationRequest.h"

#include "platform/dde/DdeClient.h"
#include "support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Mode = DdeClient::LinkMode;

// JoinTopic is accepted with this one item and an empty reply. With another item it falls through
// to the same refusal as an unknown topic. GetIP ignores its item.
DdeReply phoneAnswers(const QString& topic, const QString& item)
{
    if (topic == QLatin1String("JoinTopic") && item == QLatin1String("HAM_RADIO_Quorvane"))
        return DdeReply::accept();
    if (topic == QLatin1String("GetIP"))
        return DdeReply::accept(QStringLiteral("127.0.0.2,far end"));
    return DdeReply::refuse(QStringLiteral("unknown topic"));
}

class DdeClientTest : public ::testing::Test {
protected:
    // The file name is the part of the link topic before the bar.
    QString socketPath() const { return folder.file(QStringLiteral("InternetPhone")); }
    bool startPhone()
    {
        server = std::make_unique<ServerThread>(folder.path(), QStringLiteral("InternetPhone"), phoneAnswers);
        return server->startListening();
    }

    // Declared first: the client is built from its path, and the folder is removed after the
    // server and client are gone.
    TempFolder folder;
    std::unique_ptr<ServerThread> server;
    DdeClient client{folder.path()};
};

TEST_F(DdeClientTest, stationSequence_stepByStep_carriesTopicItemAndReply)
{
    ASSERT_TRUE(startPhone()) << server->error().toStdString();

    client.setLinkTimeout(500);
    // Closing when nothing is open succeeds.
    EXPECT_TRUE(client.setLinkMode(Mode::None));
    client.setLinkTopic(QStringLiteral("InternetPhone|JoinTopic"));
    client.setLinkItem(QStringLiteral("HAM_RADIO_Quorvane"));
    ASSERT_TRUE(client.setLinkMode(Mode::Manual)) << client.lastError().toStdString();
    EXPECT_EQ(client.linkMode(), Mode::Manual);
    const auto joined = client.linkRequest();
    ASSERT_TRUE(joined.has_value()) << client.lastError().toStdString();
    EXPECT_EQ(*joined, QString()); // an empty reply is a reply, not a failure
    client.setLinkTimeout(1);
    EXPECT_TRUE(client.setLinkMode(Mode::None));
    EXPECT_EQ(client.linkMode(), Mode::None);
    client.setLinkTimeout(50);
    EXPECT_EQ(client.linkTimeout(), 50);

    // Two requests on one open conversation each get their own connection.
    client.setLinkTopic(QStringLiteral("InternetPhone|GetIP"));
    client.setLinkItem(QString());
    ASSERT_TRUE(client.setLinkMode(Mode::Manual));
    EXPECT_EQ(client.linkRequest(), QStringLiteral("127.0.0.2,far end"));
    EXPECT_EQ(client.linkRequest(), QStringLiteral("127.0.0.2,far end"));
    EXPECT_TRUE(client.setLinkMode(Mode::None));
    // After closing, the topic is still set, but a request fails without reaching the server.
    EXPECT_FALSE(client.linkRequest().has_value());
    EXPECT_EQ(client.lastError(), QStringLiteral("no DDE conversation is open"));

    const auto seen = server->requests();
    // Two opened conversations made three requests. Opening and closing send none, and neither
    // does the request made after closing.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].topic, QStringLiteral("JoinTopic"));
    EXPECT_EQ(seen[0].item, QStringLiteral("HAM_RADIO_Quorvane"));
    EXPECT_EQ(seen[1].topic, QStringLiteral("GetIP"));
    EXPECT_EQ(seen[1].item, QString());
}

TEST_F(DdeClientTest, refusedRequest_failsWithServersReason)
{
    ASSERT_TRUE(startPhone());
    EXPECT_FALSE(stationRequest(client, QStringLiteral("Dial")).has_value());
    EXPECT_EQ(client.lastError(), QStringLiteral("\"InternetPhone\" refused the request: unknown topic"));
    // After a refusal no conversation is left open, and the same client can make the next request.
    EXPECT_EQ(client.linkMode(), Mode::None);
    EXPECT_EQ(stationRequest(client, QStringLiteral("GetIP")), QStringLiteral("127.0.0.2,far end"));
}

TEST_F(DdeClientTest, noProgramAnswers_openingFails)
{
    struct Case {
        const char* name;
        // Brings the scratch folder into the state under test and returns whether that worked.
        std::function<bool(const TempFolder&)> prepare;
        // Names a folder inside the scratch folder; empty means the scratch folder itself.
        QString dirName;
    };
    // A missing folder, a missing socket and a socket file with no listener behind it all give the
    // same start of the message, so a caller need not tell them apart.
    const Case cases[] = {
        {"missing folder", [](const TempFolder&) { return true; }, QStringLiteral("absent")},
        {"no socket", [](const TempFolder&) { return true; }, QString()},
        {"stale socket",
         [](const TempFolder& f) {
             return RawAnswerServer::makeStaleSocket(f.file(QStringLiteral("InternetPhone")));
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder scratch;
        ASSERT_TRUE(c.prepare(scratch));
        DdeClient lonely(c.dirName.isEmpty() ? scratch.path() : scratch.file(c.dirName));
        lonely.setLinkTopic(QStringLiteral("InternetPhone|GetIP"));
        // The failure shows when the conversation is opened, before any request is made.
        EXPECT_FALSE(lonely.setLinkMode(Mode::Manual));
        EXPECT_EQ(lonely.linkMode(), Mode::None);
        EXPECT_TRUE(lonely.lastError().startsWith(QLatin1String("no program answers for \"InternetPhone\"")))
            << lonely.lastError().toStdString();
        // The reason stays on one line.
        EXPECT_FALSE(lonely.lastError().contains(QLatin1Char('\n')));
    }
}

struct BrokenAnswer {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    QByteArray bytes;
    RawAnswerServer::After after;
    // The time limit in tenths of a second: 3 gives the "0.3 s" in the message. The 500 of the
    // other cases is 50 s, far more than they need, because they end on a close or on the length
    // bound.
    int tenths;
    const char* error;
};

// googletest finds this by its name and uses it to print the parameter; otherwise it would dump
// the bytes of the struct.
void PrintTo(const BrokenAnswer& c, std::ostream* os)
{
    *os << c.name;
}

class BrokenAnswerTest : public DdeClientTest, public ::testing::WithParamInterface<BrokenAnswer> {};

TEST_P(BrokenAnswerTest, requestFailsAndSaysWhy)
{
    const BrokenAnswer& c = GetParam();
    // Takes the place of the phone server at the same socket path, so startPhone is not called
    // here.
    RawAnswerServer raw(socketPath(), c.bytes, c.after);
    ASSERT_TRUE(raw.isListening());
    EXPECT_FALSE(stationRequest(client, QStringLiteral("GetIP"), QString(), c.tenths).has_value());
    EXPECT_EQ(client.lastError(), QString::fromUtf8(c.error));
    // A broken answer is not followed by a second try.
    EXPECT_EQ(raw.requestsRead(), 1);
}

// The length bound applies while reading: "endlessLine" has no line end and its server keeps the
// connection open, yet it fails for its length and not for the time.
INSTANTIATE_TEST_SUITE_P(
    Answers, BrokenAnswerTest,
    ::testing::Values(BrokenAnswer{"silent", QByteArray(), RawAnswerServer::After::HoldOpen, 3,
                                   "no complete answer from \"InternetPhone\" within 0.3 s"},
                      BrokenAnswer{"noLineEndThenClose", "OK\t127.0.0.2", RawAnswerServer::After::Close, 500,
                                   "\"InternetPhone\" closed the conversation before a complete answer"},
                      BrokenAnswer{"closedAtOnce", QByteArray(), RawAnswerServer::After::Close, 500,
                                   "\"InternetPhone\" closed the conversation before a complete answer"},
                      BrokenAnswer{"endlessLine", QByteArray(256 * 1024, 'x'),
                                   RawAnswerServer::After::HoldOpen, 500,
                                   "the answer from \"InternetPhone\" is longer than 65536 bytes"},
                      BrokenAnswer{"unknownTag", "YES\t127.0.0.2\n", RawAnswerServer::After::Close, 500,
                                   "malformed answer from \"InternetPhone\""},
                      // One byte beyond the bound, which counts the LF.
                      BrokenAnswer{"lineEndOneByteLate", "OK\t" + QByteArray(64 * 1024 - 3, 'x') + "\n",
                                   RawAnswerServer::After::Close, 500,
                                   "the answer from \"InternetPhone\" is longer than 65536 bytes"}),
    [](const ::testing::TestParamInfo<BrokenAnswer>& info) { return std::string(info.param.name); });

TEST_F(DdeClientTest, anAnswerOfExactlyTheBound_isTaken)
{
    // "OK", the TAB, 65532 characters and the LF make 3 + 65532 + 1 = 65536 bytes, exactly the
    // bound. The "lineEndOneByteLate" case above has one character more and fails.
    const QByteArray text(64 * 1024 - 4, 'x');
    RawAnswerServer raw(socketPath(), "OK\t" + text + "\n", RawAnswerServer::After::Close);
    ASSERT_TRUE(raw.isListening());
    EXPECT_EQ(stationRequest(client, QStringLiteral("GetIP"), QString(), 500), QString::fromLatin1(text));
}

// A program ending while Internet Phone keeps a request waiting is not held for the
// whole link timeout: the wait hands over in slices.
TEST_F(DdeClientTest, aWaitingRequestRunsTheWaitHookInSlices)
{
    // Sends nothing and stays open, so the request waits out its full 0.5 s.
    RawAnswerServer raw(socketPath(), QByteArray(), RawAnswerServer::After::HoldOpen);
    ASSERT_TRUE(raw.isListening());
    int turns = 0;
    // Counts how often the client hands over during the wait. One single long wait could not reach
    // the two turns asked for below.
    client.whileWaiting = [&turns] { ++turns; };
    EXPECT_FALSE(stationRequest(client, QStringLiteral("GetIP"), QString(), 5).has_value());
    EXPECT_GE(turns, 2) << "0.5 s in slices of at most " << DdeClient::WaitSliceMs << " ms";
}

TEST_F(DdeClientTest, unsafeFolderOrSocket_refusedBeforeAnyRequest)
{
    // A working server is listening, so a refusal below comes from the checks and not from a
    // missing partner.
    ASSERT_TRUE(startPhone());
    const QByteArray dir = QFile::encodeName(folder.path());
    const QByteArray socket = QFile::encodeName(socketPath());
    TempFolder elsewhere;
    // A symbolic link in a second folder that points to the working socket. It is refused although
    // its target would be accepted.
    const QString link = elsewhere.file(QStringLiteral("InternetPhone"));

    struct Case {
        const char* name;
        std::function<void()> spoil;
        // Undoes spoil, so that the next case fails for its own reason. All cases share the folder
        // and the running server.
        std::function<void()> mend;
        QString dir;
        // Part of the expected message; for the permission cases it includes the mode found, in
        // octal.
        const char* error;
    };
    const Case cases[] = {
        {"folder writable by others", [&] { ::chmod(dir.constData(), 0777); },
         [&] { ::chmod(dir.constData(), 0700); }, folder.path(), "writable by group or others (mode 0777)"},
        {"folder writable by group", [&] { ::chmod(dir.constData(), 0770); },
         [&] { ::chmod(dir.constData(), 0700); }, folder.path(), "writable by group or others (mode 0770)"},
        {"socket writable by others", [&] { ::chmod(socket.constData(), 0666); },
         [&] { ::chmod(socket.constData(), 0700); }, folder.path(),
         "writable by group or others (mode 0666)"},
        {"socket is a link", [&] { QFile::link(socketPath(), link); }, [&] { QFile::remove(link); },
         elsewhere.path(), "is not a socket"},
        {"folder is a file", [&] { elsewhere.write(QStringLiteral("plain"), "x"); }, [] {},
         elsewhere.file(QStringLiteral("plain")), "is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        // A new client for each case, so that no error text is carried over from the case before.
        DdeClient wary(c.dir);
        wary.setLinkTopic(QStringLiteral("InternetPhone|GetIP"));
        EXPECT_FALSE(wary.setLinkMode(Mode::Manual));
        EXPECT_TRUE(wary.lastError().contains(QLatin1String(c.error))) << wary.lastError().toStdString();
        c.mend();
    }
    EXPECT_TRUE(server->requests().empty());
    // With everything mended the same folder is accepted again, so the refusals came from the
    // spoiled state alone.
    EXPECT_EQ(stationRequest(client, QStringLiteral("GetIP")), QStringLiteral("127.0.0.2,far end"));
}

TEST_F(DdeClientTest, folderOfAnotherUser_refused)
{
    // Root can still enter the folder after giving it away, so the refusal below comes from the
    // owner check and not from the file permissions.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    ASSERT_TRUE(startPhone());
    // In a user namespace root may not give a folder to a user it does not map.
    if (::chown(QFile::encodeName(folder.path()).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "this user cannot give a folder to another user here";
    client.setLinkTopic(QStringLiteral("InternetPhone|GetIP"));
    EXPECT_FALSE(client.setLinkMode(Mode::Manual));
    EXPECT_TRUE(client.lastError().contains(QLatin1String("owned by user 65534, not by this user")))
        << client.lastError().toStdString();
    EXPECT_TRUE(server->requests().empty());
    // Gives the folder back to root before the fixture removes it.
    EXPECT_EQ(::chown(QFile::encodeName(folder.path()).constData(), 0, 0), 0);
}

TEST_F(DdeClientTest, topicOrItemThatWouldBreakTheFrame_refused)
{
    ASSERT_TRUE(startPhone());
    // Both sides of the bar must be present. The program part becomes a file name in the socket
    // folder, so "../InternetPhone" and ".." would lead out of it. A TAB or a line end would break
    // the frame, in which these characters separate the parts and end the line.
    const QString topics[] = {
        QStringLiteral("InternetPhone"),
        QStringLiteral("|GetIP"),
        QStringLiteral("InternetPhone|"),
        QStringLiteral("../InternetPhone|GetIP"),
        QStringLiteral("..|GetIP"),
        QStringLiteral("Internet\nPhone|GetIP"),
        QStringLiteral("InternetPhone|Get\tIP"),
        QStringLiteral("InternetPhone|GetIP\nJoinTopic"),
    };
    for (const QString& topic : topics) {
        SCOPED_TRACE(topic.toStdString());
        client.setLinkTopic(topic);
        // Setting the topic reports nothing; it is checked here, when the conversation is opened.
        EXPECT_FALSE(client.setLinkMode(Mode::Manual));
        EXPECT_EQ(client.linkMode(), Mode::None);
        EXPECT_FALSE(client.lastError().isEmpty());
        // Holds even for the topics that contain a line end themselves.
        EXPECT_FALSE(client.lastError().contains(QLatin1Char('\n')));
    }
    for (const QString& item :
         {QStringLiteral("a\tb"), QStringLiteral("a\nGetIP\t"), QStringLiteral("a\r")}) {
        SCOPED_TRACE(item.toStdString());
        EXPECT_FALSE(stationRequest(client, QStringLiteral("JoinTopic"), item).has_value());
        EXPECT_EQ(client.lastError(), QStringLiteral("the DDE link item holds a TAB or a line end"));
    }
    EXPECT_TRUE(server->requests().empty());

    // A valid topic, so that the two modes below are refused for themselves.
    client.setLinkTopic(QStringLiteral("InternetPhone|GetIP"));
    for (const Mode mode : {Mode::Automatic, Mode::Notify}) {
        EXPECT_FALSE(client.setLinkMode(mode));
        EXPECT_EQ(client.linkMode(), Mode::None);
    }
}

TEST(DdeClientSocketDir, followsTheEnvironment)
{
    const QByteArray savedDde = qgetenv("DDE_DIR");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    // qgetenv gives an empty value both for an unset variable and for an empty one. These flags
    // keep the two apart, so that an unset variable is not restored as an empty one.
    const bool hadDde = qEnvironmentVariableIsSet("DDE_DIR");
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");

    struct Case {
        // nullptr removes the variable, while "" sets it to an empty value.
        const char* dde;
        const char* runtime;
        QString expected;
    };
    // DDE_DIR is taken as it is and wins. When it is empty it counts as not set, and "dde" under
    // the runtime folder is used. With neither variable the folder carries the user's number: user
    // 1000 gets /tmp/dde-1000.
    const Case cases[] = {
        {"/srv/dde", "/run/user/7", QStringLiteral("/srv/dde")},
        {"", "/run/user/7", QStringLiteral("/run/user/7/dde")},
        {nullptr, nullptr, QStringLiteral("/tmp/dde-%1").arg(::getuid())},
    };
    for (const Case& c : cases) {
        c.dde ? qputenv("DDE_DIR", c.dde) : qunsetenv("DDE_DIR");
        c.runtime ? qputenv("XDG_RUNTIME_DIR", c.runtime) : qunsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(DdeClient::defaultSocketDir(), c.expected);
        // A client made without a folder uses the same default.
        EXPECT_EQ(DdeClient().socketDir(), c.expected);
    }

    // The environment belongs to the whole process, so tests that run later would see the values
    // of the last case.
    hadDde ? qputenv("DDE_DIR", savedDde) : qunsetenv("DDE_DIR");
    hadRuntime ? qputenv("XDG_RUNTIME_DIR", savedRuntime) : qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace
