#include "LinkPorts.h"
#include "Node.h"
#include "StationChecks.h"
#include "support/TempFolder.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A user without a folder of its own, to show what file permissions do where the
// tests run as root (which may write any folder).
constexpr int Nobody = 65534;

struct StationProcess : ::testing::Test {
    TempFolder root;
    std::unique_ptr<Node> a;

    void makeNode()
    {
        a = std::make_unique<Node>(root.file(QStringLiteral("a")), QStringLiteral("127.0.0.1"));
        storeCallSign(a->folder(), "AA1AA");
    }

    QByteArray log() const
    {
        QFile file(a->folder() + QStringLiteral("/Log.INI"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool startedUp() const
    {
        return waitFor([&] { return log().contains("System Startup"); }, 20000);
    }

    void endBySignal()
    {
        ASSERT_EQ(::kill(pid_t(a->station.processId()), SIGTERM), 0);
        ASSERT_TRUE(a->station.waitForFinished(10000));
        EXPECT_EQ(a->station.exitStatus(), QProcess::NormalExit);
    }
};

// A relative DDE folder is the one folder below the current one, for the station's
// checks and for its connect alike, and the stand-in serves it.
TEST_F(StationProcess, aRelativeDdeFolderReachesTheStandInThere)
{
    makeNode();
    a->workingDir = a->folder();
    a->ddeDir = QStringLiteral("dde");
    ASSERT_TRUE(a->startStandin());
    a->startStation();
    EXPECT_TRUE(startedUp()) << qPrintable(a->shown());
    endBySignal();
}

// Standard error closed at the far end: the station's first write fails, it does not
// end the station.
TEST_F(StationProcess, aClosedStandardErrorDoesNotEndTheStation)
{
    makeNode();
    ASSERT_TRUE(a->startStandin());
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    ::close(pipeEnds[0]);
    const int writeEnd = pipeEnds[1];
    a->station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    a->prepare(a->station);
    a->station.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDERR_FILENO); });
    a->station.start(
        QStringLiteral(QUORVN32_BIN),
        {QStringLiteral("--folder"), a->folder(), QStringLiteral("--address"), QStringLiteral("127.0.0.1")});
    ::close(writeEnd);
    EXPECT_TRUE(startedUp());
    EXPECT_EQ(a->station.state(), QProcess::Running);
    endBySignal();
    EXPECT_TRUE(log().contains("System Shutdown"));
}

// A user who may read but not write the program folder still runs the station:
// the one-copy lock goes to the user's runtime folder, and a second copy for the
// same folder still ends at once.
TEST_F(StationProcess, aReadOnlyProgramFolderStillRuns)
{
    makeNode();
    const QString runtime = root.file(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    a->extraEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    if (::geteuid() == 0) {
        // Root may write anywhere: both programs run as a plain user, who owns the
        // DDE and runtime folders but not the program folder.
        // Root of a user namespace can neither give the folders away nor become that
        // user: the case cannot be shown there.
        for (const QString& dir : {root.path(), a->ddeDir, runtime})
            if (::chown(QFile::encodeName(dir).constData(), Nobody, Nobody) != 0)
                GTEST_SKIP() << "this user cannot give a folder to another user here";
        a->runAsUser = Nobody;
        a->extraEnvironment.insert(QStringLiteral("HOME"), runtime);
    }
    QFile::setPermissions(a->folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadOther | QFileDevice::ExeOther |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    QFile::setPermissions(a->folder() + QStringLiteral("/Quorvane.INI"),
                          QFileDevice::ReadOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    ASSERT_TRUE(a->startStandin());
    a->startStation();
    ASSERT_TRUE(a->waitShown(QStringLiteral("SYS:Quorvane - Version:5.0.84")))
        << qPrintable(a->shown()) << a->station.exitCode();
    settle(500);
    EXPECT_EQ(a->station.state(), QProcess::Running) << qPrintable(a->shown());
    EXPECT_FALSE(QFile::exists(a->folder() + QStringLiteral("/quorvn32.lock")));

    QProcess second;
    a->startStation(second);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().isEmpty());
    EXPECT_EQ(a->station.state(), QProcess::Running);
    endBySignal();
    EXPECT_EQ(a->station.exitCode(), 0);
}

// A peer on the station's listener (port 163), for what the station does with the
// lines and the connection of a peer.
struct PeerOnTheListener : StationProcess {
    QTcpSocket peer;

    void SetUp() override
    {
        requireLinkPorts();
        if (IsSkipped() || HasFatalFailure())
            return;
        makeNode();
        ASSERT_TRUE(a->startStandin());
        a->startStation();
        ASSERT_TRUE(startedUp());
        peer.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), 163);
        ASSERT_TRUE(peer.waitForConnected(5000));
        ASSERT_TRUE(a->waitShown(QStringLiteral("SYS:[IPD-Resending]CALLSIGN:AA1AA")));
    }
};

// A received line that holds line ends is shown as one line: it cannot forge a
// notice of the station's own.
TEST_F(PeerOnTheListener, aLineWithLineEndsInsideIsShownAsOneLine)
{
    peer.write("hello\r\nSYS:Quorvane - Version:9.9.99 FORGED\n\r");
    ASSERT_TRUE(a->waitShown(QStringLiteral("RCV:HELLO SYS:QUORVANE - VERSION:9.9.99 FORGED\n")))
        << qPrintable(a->shown());
    EXPECT_FALSE(a->shown().contains(QStringLiteral("\nSYS:QUORVANE - VERSION:9.9.99")));
    EXPECT_FALSE(a->shown().contains(QStringLiteral("\nSYS:Quorvane - Version:9.9.99")));
}

// The station keeps its link connections alive: the kernel runs the keepalive timer
// on the listener's connection, due within the idle time of 60 s.
TEST_F(PeerOnTheListener, theLinkConnectionRunsTheKeepaliveTimer)
{
    const QList<QByteArray> row = tcpRow("0100007F", 163, "0100007F", peer.localPort());
    ASSERT_FALSE(row.isEmpty());
    const QList<QByteArray> timer = row[5].split(':'); // "02:00001770": keepalive, due in clock ticks
    ASSERT_EQ(timer.size(), 2) << row[5].constData();
    EXPECT_EQ(timer[0], "02") << "the keepalive timer runs";
    bool ok = false;
    const long due = timer[1].toLong(&ok, 16);
    EXPECT_TRUE(ok);
    EXPECT_LE(due, 60 * ::sysconf(_SC_CLK_TCK));
    EXPECT_GT(due, 0);
}

} // namespace
