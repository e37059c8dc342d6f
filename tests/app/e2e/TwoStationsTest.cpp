#include "LinkPorts.h"
#include "Node.h"
#include "StationChecks.h"
#include "support/TempFolder.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

// A failed ASSERT_TRUE returns from this helper only, so the caller runs on with the failure
// recorded. The file is closed when the QFile goes out of scope, so its bytes are there for a
// station started afterwards.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The lines appear in this order (others may stand between them).
bool inOrder(const QString& text, const QStringList& lines)
{
    qsizetype at = 0;
    for (const QString& line : lines) {
        // The line end is part of the match, so "CALL" is not found in "CALLSIGN"; text before the
        // line on the same row is accepted.
        at = text.indexOf(line + QLatin1Char('\n'), at);
        if (at < 0)
            return false;
        // Steps past the text but not its line end: in "A\nB\n" the search for B starts at index
        // 1. A non-empty line listed twice must therefore appear twice.
        at += line.size();
    }
    return true;
}

// Every file below the folder with a digest of its bytes.
QMap<QString, QString> snapshot(const QString& folder)
{
    QMap<QString, QString> files;
    // Only files are listed, so an added, removed or altered file makes two snapshots differ,
    // while a new empty folder does not.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files.insert(path, QString::fromLatin1(
                               QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()));
    }
    return files;
}

struct TwoStations : ::testing::Test {
    TempFolder root;
    std::unique_ptr<Node> a;
    std::unique_ptr<Node> b;

    void SetUp() override
    {
        requireLinkPorts();
        // The skip or failure inside requireLinkPorts() returns from that function alone; without
        // this check the stations would still be started.
        if (IsSkipped() || HasFatalFailure())
            return;
        a = std::make_unique<Node>(root.file(QStringLiteral("a")), QStringLiteral("127.0.0.1"));
        b = std::make_unique<Node>(root.file(QStringLiteral("b")), QStringLiteral("127.0.0.2"));
        storeCallSign(a->folder(), "AA1AA", ReceiveCalls::Ticked);
        storeCallSign(b->folder(), "BB2BB", ReceiveCalls::Ticked);
        // Each station lists the other.
        writeFile(a->folder() + QStringLiteral("/Users.INI"), "[ValidUsers]\r\nBB2BB=Club station\r\n");
        writeFile(b->folder() + QStringLiteral("/Users.INI"), "[ValidUsers]\r\nAA1AA=Club station\r\n");
        writeFile(b->folder() + QStringLiteral("/WELCOME.TXT"), "Welcome to the club\r\n");
        ASSERT_TRUE(a->startStandin());
        ASSERT_TRUE(b->startStandin());
        a->startStation();
        b->startStation();
        ASSERT_TRUE(a->waitShown(QStringLiteral("SYS:Quorvane - Version:5.0.84")));
        ASSERT_TRUE(b->waitShown(QStringLiteral("SYS:Quorvane - Version:5.0.84")));
    }
};

TEST_F(TwoStations, linkOnTheStationPortsWhenInternetPhoneReportsACaller)
{
    a->tellStandin("call 127.0.0.2");
    ASSERT_TRUE(a->waitShown(QStringLiteral("SYS:[A caller is attempting connection from [127.0.0.2]")));
    EXPECT_TRUE(a->waitShown(QStringLiteral("SYS:[IPP-Resending]:CALLSIGN:AA1AA")));
    EXPECT_TRUE(b->waitShown(QStringLiteral("SYS:[IPD-Resending]CALLSIGN:BB2BB")));
    // 127.0.0.1 port 251 to 127.0.0.2 port 163, as /proc/net/tcp spells them.
    EXPECT_TRUE(waitFor([] { return established("0100007F", 251, "0200007F", 163); }));

    // B admits A from its list, has its voice program answer, and greets A.
    EXPECT_TRUE(b->waitShown(QStringLiteral("SYS:Caller FOUND in INI")));
    EXPECT_TRUE(waitFor([&] { return b->standinSaid().contains("Connect -> OK"); }));
    // Received lines are shown in upper case, so the text of B's WELCOME.TXT is expected that way.
    // It is the last line of the greeting, so once it is shown the order of the whole greeting can
    // be checked.
    EXPECT_TRUE(a->waitShown(QStringLiteral("RCV:INFO:WELCOME TO THE CLUB")));
    EXPECT_TRUE(inOrder(a->shown(), {QStringLiteral("RCV:CONNECTED TO QUORVANE"),
                                     QStringLiteral("RCV:INFO:QUORVANE NOT ATTENDED"),
                                     QStringLiteral("RCV:INFO:REMOTE RADIO NOT AVAILABLE"),
                                     QStringLiteral("RCV:INFO:REMOTE TNC NOT AVAILABLE"),
                                     QStringLiteral("RCV:INFO:REMOTE DTMF NOT AVAILABLE"),
                                     QStringLiteral("RCV:INFO:YOU HAVE CONNECTED TO:BB2BB"),
                                     QStringLiteral("RCV:INFO:PLEASE REMEMBER TO ID AS APPROPRIATE."),
                                     QStringLiteral("RCV:INFO:QUORVANE - VERSION:5.0.84"),
                                     QStringLiteral("RCV:INFO:WELCOME TO THE CLUB")}))
        << a->shown().toStdString();

    a->tellStandin("hangup");
    EXPECT_TRUE(a->waitShown(QStringLiteral("SYS:[No Active Caller]")));
    EXPECT_TRUE(a->waitShown(QStringLiteral("SYS:Disconnecting IPP Port")));
    // Only a row in the established state counts, so the wait can end while the kernel still holds
    // the closed connection in a state such as TIME_WAIT.
    EXPECT_TRUE(waitFor([] { return !established("0100007F", 251, "0200007F", 163); }));

    for (Node* node : {a.get(), b.get()}) {
        node->station.terminate();
        ASSERT_TRUE(node->station.waitForFinished(10000));
        QFile log(node->folder() + QStringLiteral("/Log.INI"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray entries = log.readAll();
        EXPECT_TRUE(entries.contains("=Action:System Startup"));
        EXPECT_TRUE(entries.contains("=Action:Disconnect\r\n"));
        EXPECT_TRUE(entries.contains("=Action:System Shutdown"));
    }
}

// One station, for what needs no peer. It runs without its listener where the link
// ports cannot be bound.
struct OneStation : ::testing::Test {
    TempFolder root;
    std::unique_ptr<Node> a;

    void SetUp() override
    {
        a = std::make_unique<Node>(root.file(QStringLiteral("a")), QStringLiteral("127.0.0.1"));
        storeCallSign(a->folder(), "AA1AA", ReceiveCalls::Ticked);
        ASSERT_TRUE(a->startStandin());
        a->startStation();
        // The station has finished its start-up.
        ASSERT_TRUE(waitFor([&] { return log().contains("System Startup"); }));
    }

    QByteArray log() const
    {
        QFile file(a->folder() + QStringLiteral("/Log.INI"));
        // The file is opened afresh on each call, and a log that does not exist yet reads as
        // empty, so SetUp can poll it from the moment the station is launched.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(OneStation, aSecondCopyInTheSameFolderEndsAtOnceWritingNothing)
{
    // The first copy keeps running between the two snapshots, so they match only if neither copy
    // touches a file; its start-up entry is already written by now.
    const auto before = snapshot(a->folder());
    QProcess second;
    a->startStation(second);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().isEmpty());
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_EQ(snapshot(a->folder()), before);
    EXPECT_EQ(a->station.state(), QProcess::Running);
}

// The desktop session or the service manager ending the program closes the window
// the ordinary way: the unload steps run.
struct EndedBySignal : OneStation, ::testing::WithParamInterface<int> {};

TEST_P(EndedBySignal, logsShutdownAfterStartup)
{
    ASSERT_EQ(::kill(pid_t(a->station.processId()), GetParam()), 0);
    ASSERT_TRUE(a->station.waitForFinished(10000));
    // A process killed by the signal's default action would be reported as CrashExit, so
    // NormalExit shows that the station handled the signal and left by itself.
    EXPECT_EQ(a->station.exitStatus(), QProcess::NormalExit);
    const QByteArray entries = log();
    const qsizetype startup = entries.indexOf("=Action:System Startup");
    const qsizetype shutdown = entries.indexOf("=Action:System Shutdown");
    // A missing entry gives -1. With startup known to be at least 0, a missing shutdown entry also
    // fails the next comparison, as -1 is not greater than 0.
    ASSERT_GE(startup, 0);
    EXPECT_GT(shutdown, startup);
    EXPECT_EQ(entries.count("System Shutdown"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndedBySignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP), [](const auto& info) {
        return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGINT ? "SIGINT" : "SIGHUP");
    });

} // namespace
