#include "LinkPorts.h"
#include "Node.h"
#include "StationChecks.h"
#include "support/ProcessStatus.h"
#include "support/TempFolder.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <csignal>
#include <list>

namespace {

constexpr int Crowd = 200;

// The node of a caller: it takes the station's call on its port 163 and announces a
// call sign the station lists.
struct CallerNode {
    explicit CallerNode(const char* address)
    {
        listening = server.listen(QHostAddress(QString::fromLatin1(address)), 163);
    }

    // Takes the station's connection and answers its call sign with one of its own.
    [[nodiscard]] bool linkUp(const QByteArray& callSign)
    {
        if (!waitFor([&] { return server.hasPendingConnections(); }, 20000))
            return false;
        link.reset(server.nextPendingConnection());
        if (!heard("CALLSIGN:AA1AA"))
            return false;
        link->write("CALLSIGN:" + callSign + "\n\r");
        return true;
    }
    [[nodiscard]] bool heard(const QByteArray& line)
    {
        return waitFor(
            [&] {
                got += link->readAll();
                return got.contains(line + "\n\r");
            },
            20000);
    }

    QTcpServer server;
    bool listening = false;
    std::unique_ptr<QTcpSocket> link;
    QByteArray got;
};

struct Limit {
    rlim_t soft;
    rlim_t hard;
};

// A station started with a low descriptor limit, serving one caller, meets a crowd of
// peers on its listener, as a service manager's or a container's limit may have it.
struct DescriptorLimit : ::testing::TestWithParam<Limit> {
    TempFolder root;
    std::unique_ptr<Node> a;

    void SetUp() override
    {
        requireLinkPorts();
        if (IsSkipped() || HasFatalFailure())
            return;
        a = std::make_unique<Node>(root.file(QStringLiteral("a")), QStringLiteral("127.0.0.1"));
        QFile ini(a->folder() + QStringLiteral("/Quorvane.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Quorvane]\r\nCallSign=AA1AA\r\n[Mode]\r\nReceiver= 1\r\n");
        ini.close();
        QFile users(a->folder() + QStringLiteral("/Users.INI"));
        ASSERT_TRUE(users.open(QIODevice::WriteOnly));
        users.write("[ValidUsers]\r\nK1CALL=Club station\r\nK2NEXT=Club station\r\n");
        users.close();
        a->fileLimit = GetParam().soft;
        a->fileLimitMax = GetParam().hard;
        ASSERT_TRUE(a->startStandin());
        a->startStation();
        ASSERT_TRUE(a->waitShown(QStringLiteral("SYS:Quorvane - Version:5.0.84")));
    }

    qint64 pid() const { return a->station.processId(); }
    bool alive() const { return a->station.state() == QProcess::Running; }
    // Waits for the voice program to have answered the caller, n calls so far.
    [[nodiscard]] bool answered(int n)
    {
        return waitFor([&] { return a->standinSaid().count("Connect -> OK") >= n; }, 20000);
    }
};

TEST_P(DescriptorLimit, aCrowdOnTheListenerIsHeldApartWithinTheLimitAndTheNextCallerIsServed)
{
    const Limit limit = GetParam();
    CallerNode first("127.0.0.2");
    ASSERT_TRUE(first.listening) << first.server.errorString().toStdString();
    a->tellStandin("call 127.0.0.2");
    ASSERT_TRUE(first.linkUp("K1CALL"));
    ASSERT_TRUE(answered(1)) << a->shown().toStdString();
    ASSERT_TRUE(first.heard("INFO:Quorvane - Version:5.0.84"));

    std::list<QTcpSocket> crowd;
    for (int i = 0; i < Crowd; ++i)
        crowd.emplace_back().connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), 163);
    const auto refused = [&] {
        return std::count_if(crowd.begin(), crowd.end(), [](const QTcpSocket& peer) {
            return peer.state() == QAbstractSocket::UnconnectedState;
        });
    };
    // Under the raised limit every peer is held; under a hard limit of 128 the station
    // holds those that leave room for its own files and refuses the rest at once.
    const bool raised = limit.hard > 1024;
    if (raised) {
        ASSERT_TRUE(waitFor([&] { return openFiles(pid()) >= Crowd; }, 20000)) << openFiles(pid());
    } else {
        ASSERT_TRUE(waitFor([&] { return refused() >= Crowd - int(limit.hard) / 2; }, 20000)) << refused();
    }
    settle(500);
    ASSERT_TRUE(alive()) << a->shown().toStdString();
    const int held = Crowd - int(refused());
    if (raised) {
        EXPECT_EQ(held, Crowd);
    } else {
        EXPECT_GE(held, 1);
        EXPECT_LE(openFiles(pid()), int(limit.hard) / 2 + 32) << held << " peers held";
    }
    // The served caller is still heard and answered through it all.
    first.link->write("DTMF:\n\r");
    EXPECT_TRUE(first.heard("INFO:Work In Progress for this function."));

    // The crowd goes, then the caller; the next caller is served in full.
    crowd.clear();
    a->tellStandin("hangup");
    ASSERT_TRUE(a->waitShown(QStringLiteral("SYS:[No Active Caller]")));
    CallerNode next("127.0.0.3");
    ASSERT_TRUE(next.listening);
    a->tellStandin("call 127.0.0.3");
    ASSERT_TRUE(next.linkUp("K2NEXT"));
    EXPECT_TRUE(answered(2)) << a->shown().toStdString();
    EXPECT_TRUE(next.heard("INFO:Quorvane - Version:5.0.84")) << next.got.toStdString();
    EXPECT_TRUE(a->shown().contains(QStringLiteral("SYS:[IPhone Call Answered]\n")));

    // It ends the ordinary way, with its unload steps.
    ASSERT_EQ(::kill(pid_t(pid()), SIGTERM), 0);
    ASSERT_TRUE(a->station.waitForFinished(10000));
    EXPECT_EQ(a->station.exitStatus(), QProcess::NormalExit);
    QFile log(a->folder() + QStringLiteral("/Log.INI"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("=Action:System Shutdown"));
}

INSTANTIATE_TEST_SUITE_P(Limits, DescriptorLimit, ::testing::Values(Limit{128, 128}, Limit{128, 4096}),
                         [](const auto& info) {
                             return "soft" + std::to_string(info.param.soft) + "hard" +
                                    std::to_string(info.param.hard);
                         });

} // namespace
