#include "StandInProcess.h"

#include "platform/dde/DdeClient.h"
#include "support/StationRequest.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using Mode = DdeClient::LinkMode;

class StandInTest : public ::testing::Test {
protected:
    QString socketPath() const { return folder.file(QStringLiteral("InternetPhone")); }

    // An empty optional means the request failed, with the cause in client.lastError(). Success
    // with nothing to report is an empty string, so comparing with QString() also proves that the
    // request went through.
    std::optional<QString> request(const QString& command, const QString& item = QString())
    {
        return stationRequest(client, command, item);
    }

    // Must stay above client, whose initialiser reads folder.path(): members are built in
    // declaration order.
    TempFolder folder;
    DdeClient client{folder.path()};
};

TEST_F(StandInTest, scriptedCall_answersTheStationAndPrintsEachRequest)
{
    StandInProcess phone(folder.path());
    ASSERT_TRUE(phone.waitReady()) << phone.errorText().toStdString();

    EXPECT_EQ(request(QStringLiteral("JoinTopic"), QStringLiteral("HAM_RADIO_Quorvane")), QString());
    EXPECT_EQ(request(QStringLiteral("GetIP")), QString());
    phone.send("call 127.0.0.2\n");
    // Standard input and the socket are separate channels, so without this wait GetIP could
    // overtake the call and get the empty answer.
    ASSERT_TRUE(phone.waitForError(QStringLiteral("caller 127.0.0.2")));
    EXPECT_EQ(request(QStringLiteral("GetIP")), QStringLiteral("127.0.0.2,stand-in"));
    EXPECT_EQ(request(QStringLiteral("Connect")), QString());
    EXPECT_EQ(request(QStringLiteral("Connect")), QString()); // again after a link reset
    EXPECT_EQ(request(QStringLiteral("Disconnect")), QString());
    EXPECT_EQ(request(QStringLiteral("GetIP")), QString());
    phone.send("call 127.0.0.3\n");
    ASSERT_TRUE(phone.waitForError(QStringLiteral("caller 127.0.0.3")));
    phone.send("hangup\n");
    ASSERT_TRUE(phone.waitForError(QStringLiteral("no caller")));
    EXPECT_EQ(request(QStringLiteral("GetIP")), QString());

    ASSERT_TRUE(phone.waitForOutputLines(9));
    // An empty answer is printed as OK, any other as its text. The nine lines are the ready line
    // and eight requests; the call and hangup commands add none.
    const QStringList expected = {
        QStringLiteral("ready ") + socketPath(), QStringLiteral("JoinTopic HAM_RADIO_Quorvane -> OK"),
        QStringLiteral("GetIP -> OK"),           QStringLiteral("GetIP -> 127.0.0.2,stand-in"),
        QStringLiteral("Connect -> OK"),         QStringLiteral("Connect -> OK"),
        QStringLiteral("Disconnect -> OK"),      QStringLiteral("GetIP -> OK"),
        QStringLiteral("GetIP -> OK"),
    };
    EXPECT_EQ(phone.outputLines(), expected);
}

TEST_F(StandInTest, refusals_andEndOfInput_leaveItServing)
{
    StandInProcess phone(folder.path());
    ASSERT_TRUE(phone.waitReady());
    phone.send("dial 127.0.0.2\ncall 127.0.0.2,x\n");
    phone.process().closeWriteChannel();
    ASSERT_TRUE(phone.waitForError(QStringLiteral("not an address: 127.0.0.2,x")));
    EXPECT_TRUE(phone.errorText().contains(QLatin1String("unknown command")));

    struct Case {
        QString topic;
        QString item;
        const char* reason;
    };
    const Case cases[] = {
        {QStringLiteral("JoinTopic"), QStringLiteral("OTHER_TOPIC"), "unknown item"},
        {QStringLiteral("Dial"), QString(), "unknown topic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic.toStdString());
        EXPECT_FALSE(request(c.topic, c.item).has_value());
        EXPECT_EQ(client.lastError(),
                  QStringLiteral("\"InternetPhone\" refused the request: ") + QLatin1String(c.reason));
    }
    EXPECT_EQ(request(QStringLiteral("GetIP")), QString());
    // Answering with no call waiting (the caller hung up just before) is no failure.
    EXPECT_EQ(request(QStringLiteral("Connect")), QString());

    ASSERT_TRUE(phone.waitForOutputLines(5));
    const QStringList expected = {
        QStringLiteral("ready ") + socketPath(),
        QStringLiteral("JoinTopic OTHER_TOPIC -> ERR unknown item"),
        QStringLiteral("Dial -> ERR unknown topic"),
        QStringLiteral("GetIP -> OK"),
        QStringLiteral("Connect -> OK"),
    };
    EXPECT_EQ(phone.outputLines(), expected);
    EXPECT_EQ(phone.process().state(), QProcess::Running);
}

class StandInSignalTest : public StandInTest, public ::testing::WithParamInterface<int> {};

TEST_P(StandInSignalTest, terminationSignal_endsCleanlyAndRemovesTheSocket)
{
    StandInProcess phone(folder.path());
    ASSERT_TRUE(phone.waitReady());
    // Without this check, the missing file at the end could also mean that it was never there.
    ASSERT_TRUE(QFile::exists(socketPath()));
    ASSERT_EQ(::kill(pid_t(phone.process().processId()), GetParam()), 0);
    ASSERT_TRUE(phone.waitForExit());
    EXPECT_EQ(phone.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(phone.process().exitCode(), 0);
    EXPECT_FALSE(QFile::exists(socketPath()));
}

INSTANTIATE_TEST_SUITE_P(Signals, StandInSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The result becomes part of the test name, so it must be unique for
                             // each value. SIGHUP is the one value left for the default branch; a
                             // fourth signal would need a case of its own.
                             switch (info.param) {
                             case SIGTERM:
                                 return std::string("SIGTERM");
                             case SIGINT:
                                 return std::string("SIGINT");
                             default:
                                 return std::string("SIGHUP");
                             }
                         });

// Given as an absolute or as a relative folder (from the stand-in's current folder),
// a second stand-in finds the live one and leaves its socket alone.
struct SecondStandIn : StandInTest, ::testing::WithParamInterface<bool> {};

TEST_P(SecondStandIn, leavesTheLiveOnesSocketAlone)
{
    const bool relative = GetParam();
    const QString dir = relative ? QStringLiteral(".") : folder.path();
    StandInProcess first(dir, folder.path());
    ASSERT_TRUE(first.waitReady());
    // The relative folder is made absolute but not tidied: with a test folder /tmp/a, the line
    // ends in /tmp/a/./InternetPhone.
    EXPECT_EQ(first.outputLines().value(0),
              QStringLiteral("ready ") +
                  (relative ? folder.path() + QStringLiteral("/./InternetPhone") : socketPath()));
    first.send("call 127.0.0.2\n");
    ASSERT_TRUE(first.waitForError(QStringLiteral("caller 127.0.0.2")));

    StandInProcess second(dir, folder.path());
    ASSERT_TRUE(second.waitForExit());
    EXPECT_EQ(second.process().exitCode(), 1);
    EXPECT_TRUE(second.errorText().contains(QLatin1String("a program already answers for \"InternetPhone\"")))
        << second.errorText().toStdString();
    EXPECT_TRUE(second.outputLines().isEmpty());

    EXPECT_TRUE(QFile::exists(socketPath()));
    EXPECT_EQ(request(QStringLiteral("GetIP")), QStringLiteral("127.0.0.2,stand-in"));
}

INSTANTIATE_TEST_SUITE_P(Folders, SecondStandIn, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "relative" : "absolute"); });

// A relative folder means the same folder to the client's checks and to its connect.
TEST_F(StandInTest, relativeFolder_isCheckedAndConnectedAlike)
{
    StandInProcess phone(folder.path());
    ASSERT_TRUE(phone.waitReady());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    DdeClient relative{QStringLiteral(".")};
    ASSERT_TRUE(QDir::setCurrent(before));
    EXPECT_EQ(relative.socketDir(), folder.path() + QStringLiteral("/."));
    EXPECT_EQ(stationRequest(relative, QStringLiteral("GetIP"), QString()), QString());
}

} // namespace
