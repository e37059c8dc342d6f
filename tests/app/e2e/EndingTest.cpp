#include "LinkPorts.h"
#include "Node.h"
#include "StationChecks.h"
#include "support/TempFolder.h"
#include "support/ThreadedDdeServer.h"

#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Whatever the station has open or is waiting for, a signal ends it within a second
// or two: the unload steps run once and nothing comes after them.
enum class Open { CallSignQuestion, CantFindIPhoneBox, HungRequest, ConnectWait };

struct Case {
    const char* name;
    Open open;
};

// Found by gtest through the argument's namespace, so it has to stay beside Case; without it a
// failure prints the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// A listener whose queue is full, so that a connect to it never completes.
class StuckListener {
public:
    explicit StuckListener(const char* address)
    {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(163);
        ::inet_pton(AF_INET, address, &at.sin_addr);
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
            ::listen(listener_, 0) != 0)
            return;
        // The one connection the queue holds; it is never accepted.
        filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ok_ = ::connect(filler_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    }
    ~StuckListener()
    {
        for (int fd : {filler_, listener_})
            if (fd >= 0)
                ::close(fd);
    }
    bool ok() const { return ok_; }

private:
    int listener_ = -1;
    int filler_ = -1;
    bool ok_ = false;
};

struct EndedWhileOpen : ::testing::TestWithParam<Case> {
    TempFolder root;
    TempFolder dde;
    std::unique_ptr<ThreadedDdeServer> iphone;
    std::unique_ptr<Node> a;

    QByteArray log() const
    {
        QFile file(a->folder() + QStringLiteral("/Log.INI"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool requested(const QString& request) const
    {
        return waitFor([&] { return iphone->requests().contains(request); }, 20000);
    }
};

TEST_P(EndedWhileOpen, aSignalRunsTheUnloadStepsOnceAndEndsAtOnce)
{
    const Case& c = GetParam();
    std::unique_ptr<StuckListener> stuck;
    if (c.open == Open::ConnectWait) {
        requireLinkPorts();
        if (IsSkipped() || HasFatalFailure())
            return;
        stuck = std::make_unique<StuckListener>("127.0.0.3");
        ASSERT_TRUE(stuck->ok());
    }
    QFile::setPermissions(dde.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    iphone = std::make_unique<ThreadedDdeServer>(dde.path());
    ASSERT_TRUE(iphone->listening());
    a = std::make_unique<Node>(root.file(QStringLiteral("a")), QStringLiteral("127.0.0.1"));
    a->ddeDir = dde.path();
    if (c.open != Open::CallSignQuestion)
        storeCallSign(a->folder(), "AA1AA");
    switch (c.open) {
    case Open::CantFindIPhoneBox:
        iphone->reply(QStringLiteral("GetIP"), DdeReply::refuse(QStringLiteral("gone")));
        break;
    case Open::HungRequest:
        iphone->hold(QStringLiteral("GetIP"));
        break;
    case Open::ConnectWait:
        iphone->reply(QStringLiteral("GetIP"), DdeReply::accept(QStringLiteral("127.0.0.3,caller")));
        break;
    case Open::CallSignQuestion:
        break;
    }
    a->startStation();

    // What is open or waiting has just begun when this holds.
    switch (c.open) {
    case Open::CallSignQuestion:
        ASSERT_TRUE(a->waitShown(QStringLiteral("SYS:Quorvane - Version:5.0.84"))) << qPrintable(a->shown());
        break;
    case Open::CantFindIPhoneBox:
    case Open::HungRequest:
        ASSERT_TRUE(requested(QStringLiteral("GetIP|")));
        break;
    case Open::ConnectWait:
        ASSERT_TRUE(a->waitShown(QStringLiteral("SYS:[A caller is attempting connection from [127.0.0.3]")))
            << qPrintable(a->shown());
        break;
    }
    settle(100);
    ASSERT_EQ(a->station.state(), QProcess::Running);

    ASSERT_EQ(::kill(pid_t(a->station.processId()), SIGTERM), 0);
    QDeadlineTimer bound(4000);
    EXPECT_TRUE(a->station.waitForFinished(int(bound.remainingTime()))) << "still running after the signal";
    EXPECT_EQ(a->station.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(a->station.exitCode(), 0);

    const QByteArray entries = log();
    EXPECT_EQ(entries.count("=Action:System Shutdown"), 1) << entries.constData();
    const QByteArray last = entries.trimmed().split('\n').last();
    EXPECT_TRUE(last.endsWith("=Action:System Shutdown")) << "nothing is logged after the shutdown";
}

INSTANTIATE_TEST_SUITE_P(Open, EndedWhileOpen,
                         ::testing::Values(Case{"callSignQuestion", Open::CallSignQuestion},
                                           Case{"cantFindIPhoneBox", Open::CantFindIPhoneBox},
                                           Case{"hungRequest", Open::HungRequest},
                                           Case{"connectWait", Open::ConnectWait}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
