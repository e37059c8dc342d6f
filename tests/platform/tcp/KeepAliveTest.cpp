/*
 * Checks that connections accepted by TcpDaemon and connections made by TcpPort both carry the
 * link's keep-alive settings. The options are read back from the kernel through each object's
 * socket descriptor and compared as one value with the wanted set.
 */
#include "support/WaitFor.h"

#include "platform/tcp/TcpDaemon.h"
#include "platform/tcp/TcpKeepAlive.h"
#include "platform/tcp/TcpPort.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

struct KeepAlive {
    int on = 0, idle = 0, interval = 0, probes = 0;
    bool operator==(const KeepAlive&) const = default;
};

KeepAlive keepAliveOf(qintptr fd)
{
    KeepAlive k;
    const auto get = [fd](int level, int option) {
        int value = -1;
        socklen_t size = sizeof value;
        // A failed read gives -1, which cannot equal a wanted idle time, interval or probe count.
        return ::getsockopt(int(fd), level, option, &value, &size) == 0 ? value : -1;
    };
    k.on = get(SOL_SOCKET, SO_KEEPALIVE) != 0 ? 1 : 0;
    k.idle = get(IPPROTO_TCP, TCP_KEEPIDLE);
    k.interval = get(IPPROTO_TCP, TCP_KEEPINTVL);
    k.probes = get(IPPROTO_TCP, TCP_KEEPCNT);
    return k;
}

// Probing starts after 60 idle seconds and gives up after 3 unanswered probes 10 seconds apart, so
// a vanished peer is noticed after about 60 + 3 * 10 = 90 seconds.
const KeepAlive Wanted{1, 60, 10, 3};

// A peer that vanishes without closing ends a link connection within a few minutes:
// both ends of the link keep their connections alive with probes.
TEST(KeepAliveTest, everyLinkConnectionProbesAnIdlePeer)
{
    // Compares the constants with literal numbers, so changing one of them has to be repeated here
    // on purpose.
    EXPECT_EQ(Wanted,
              (KeepAlive{1, TcpKeepAlive::IdleSeconds, TcpKeepAlive::IntervalSeconds, TcpKeepAlive::Probes}));

    TcpDaemon daemon;
    ASSERT_TRUE(daemon.setLocalAddress(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(daemon.setListening(true));
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, daemon.boundPort());
    ASSERT_TRUE(waitFor([&] { return daemon.isConnected(1); }));
    EXPECT_EQ(keepAliveOf(daemon.socketDescriptor(1)), Wanted);
    EXPECT_EQ(keepAliveOf(peer.socketDescriptor()).on, 0) << "a plain socket has none: the check is real";

    QTcpServer caller;
    ASSERT_TRUE(caller.listen(QHostAddress::LocalHost, 0));
    TcpPort port;
    ASSERT_TRUE(port.setRemoteHost(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(port.setRemotePort(caller.serverPort()));
    ASSERT_TRUE(port.setConnected(true));
    // setConnected(true) only starts the connection, so the options are read once it is
    // established.
    ASSERT_TRUE(waitFor([&] { return port.isConnected(); }));
    EXPECT_EQ(keepAliveOf(port.socketDescriptor()), Wanted);

    // Without a connection there is no descriptor: -1 stands for an unused number here and for a
    // closed port below.
    EXPECT_EQ(daemon.socketDescriptor(2), -1);
    port.setConnected(false);
    EXPECT_EQ(port.socketDescriptor(), -1);
}

} // namespace
