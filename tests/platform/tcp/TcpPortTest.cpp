/*
 * Drives a TcpPort over real loopback sockets and checks which events it raises, in what order,
 * and what its setters return. The fixture's handlers append one line of text per event to a
 * shared list, which the tests compare as a whole or search by prefix. A connect only starts in
 * the call and reports its outcome while event passes run, so a test starts it and then waits. The
 * far end is a QTcpServer for ordinary traffic, a raw socket where backlog or window matters, and
 * a TcpDaemon for a two-way exchange.
 */
#include "RawListener.h"
#include "RawSocket.h"
#include "platform/core/QtEventPass.h"
#include "support/WaitFor.h"

#include "platform/tcp/TcpDaemon.h"
#include "platform/tcp/TcpPort.h"
#include "platform/tcp/TcpStatus.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// LF comes before CR here, the reverse of the usual CRLF. Both ends must use the same order, or
// the port would find no line end in what the peer writes.
const QString LinkEol = QStringLiteral("\n\r");

// A caller side whose events are written down as text ("Connected 0", "ReadyToSend",
// "DataIn [TEXT] eol", "Disconnected 0"), and a Qt listener on loopback for it to call.
class TcpPortTest : public ::testing::Test {
protected:
    // Handlers are attached before any connect can start, so no event is missed. A failed ASSERT
    // here makes gtest skip the test body.
    void SetUp() override
    {
        // The event is noted before the hook runs, so whatever the hook triggers lands after it in
        // the list.
        QObject::connect(&port, &TcpPort::Connected, [this](int status, const QString& description) {
            note("Connected " + std::to_string(status));
            lastDescription = description;
            if (onConnected)
                onConnected(status);
        });
        QObject::connect(&port, &TcpPort::Disconnected, [this](int status, const QString&) {
            note("Disconnected " + std::to_string(status));
        });
        QObject::connect(&port, &TcpPort::ReadyToSend, [this] { note("ReadyToSend"); });
        QObject::connect(&port, &TcpPort::DataIn, [this](const QString& text, bool eol) {
            note("DataIn [" + text.toStdString() + "] " + (eol ? "eol" : "piece"));
            if (onData)
                onData(text);
        });
        // Port 0 lets the system choose a free port; serverPort() then tells the caller which one
        // it got.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(port.setEOL(LinkEol));
        ASSERT_TRUE(port.setRemoteHost(QStringLiteral("127.0.0.1")));
        ASSERT_TRUE(port.setRemotePort(server.serverPort()));
    }

    void note(std::string event) { events.push_back(std::move(event)); }
    // Matches only at the start of an entry: "Connected" counts "Connected 0" and any failure
    // status, but not "Disconnected 0".
    int count(const std::string& prefix) const
    {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }
    // The number of times is a total since the test began, not a number of new events, so waiting
    // for a second connect needs 2.
    [[nodiscard]] bool waitForEvent(const std::string& event, int times = 1)
    {
        return waitFor([&] { return count(event) >= times; });
    }
    // Gives null when no call arrives in time, so tests assert the result before using it.
    std::unique_ptr<QTcpSocket> acceptFrom(QTcpServer& listener)
    {
        if (!waitFor([&] { return listener.hasPendingConnections(); }))
            return nullptr;
        std::unique_ptr<QTcpSocket> peer(listener.nextPendingConnection());
        // Qt makes the accepted socket a child of the listener. Without cutting that tie, a
        // listener destroyed first would delete a socket the unique_ptr still owns.
        peer->setParent(nullptr);
        return peer;
    }

    TcpPort port;
    QTcpServer server;
    std::vector<std::string> events;
    QString lastDescription;
    std::function<void(int)> onConnected;
    std::function<void(const QString&)> onData;
};

TEST_F(TcpPortTest, callsFromItsLocalPortWhichIsFreeAgainRightAfterTheCall)
{
    const quint16 local = RawListener::freePort();
    ASSERT_NE(local, 0);
    ASSERT_TRUE(port.setLocalPort(local));
    ASSERT_TRUE(port.setConnected(true));
    EXPECT_FALSE(port.isConnected());
    EXPECT_TRUE(events.empty()) << "the connect completes later";

    ASSERT_TRUE(waitForEvent("ReadyToSend"));
    // Comparing the whole list also proves that nothing else was reported, such as a second
    // ReadyToSend.
    EXPECT_EQ(events, (std::vector<std::string>{"Connected 0", "ReadyToSend"}));
    EXPECT_TRUE(lastDescription.isEmpty());
    EXPECT_TRUE(port.isConnected());
    EXPECT_EQ(port.boundPort(), local);
    EXPECT_FALSE(port.setConnected(true));
    EXPECT_EQ(port.lastError(), QStringLiteral("already connected"));
    auto peer = acceptFrom(server);
    ASSERT_TRUE(peer);
    // The far end's view confirms that the call really left from the chosen port, not just that
    // boundPort() says so.
    EXPECT_EQ(peer->peerPort(), local);

    // This side closes first, so its end of the old connection waits in TIME_WAIT on the port.
    ASSERT_TRUE(port.setConnected(false));
    EXPECT_FALSE(port.isConnected());
    // The old connection has to be over at both ends before the port is used again.
    ASSERT_TRUE(waitFor([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));

    // A different remote port gives the second call a new address pair; calling the first server
    // again would repeat the very pair that is still in TIME_WAIT.
    QTcpServer next;
    ASSERT_TRUE(next.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(port.setRemotePort(next.serverPort()));
    ASSERT_TRUE(port.setConnected(true));
    ASSERT_TRUE(waitForEvent("Connected", 2));
    // ReadyToSend may follow within the same wait; the second connect's own event counts.
    const auto second = std::find_if(events.rbegin(), events.rend(),
                                     [](const std::string& e) { return e.rfind("Connected", 0) == 0; });
    // The search runs backwards: with Connected, ReadyToSend, Connected, ReadyToSend it skips the
    // last entry and stops at the third.
    ASSERT_NE(second, events.rend());
    EXPECT_EQ(*second, "Connected 0") << lastDescription.toStdString();
    auto nextPeer = acceptFrom(next);
    ASSERT_TRUE(nextPeer);
    EXPECT_EQ(nextPeer->peerPort(), local);
    // Closing from this side raises no Disconnected.
    EXPECT_EQ(count("Disconnected"), 0);
}

TEST_F(TcpPortTest, failedConnectReportsNonZeroLater)
{
    RawListener holder; // keeps a port bound and listening
    ASSERT_TRUE(holder.valid());
    struct Case {
        const char* what;
        std::function<void(TcpPort&)> setUp;
        TcpStatus expected;
    };
    const Case cases[] = {
        {"nothing listens on the remote port", [](TcpPort& p) { p.setRemotePort(RawListener::freePort()); },
         TcpStatus::ConnectionRefused},
        {"the local port is taken by a listener", [&](TcpPort& p) { p.setLocalPort(holder.port()); },
         TcpStatus::AddressInUse},
        {"the bind address is not on this machine",
         [](TcpPort& p) { p.setLocalAddress(QStringLiteral("192.0.2.1")); }, TcpStatus::AddressNotAvailable},
    };
    for (const Case& c : cases) {
        TcpPort caller;
        std::vector<std::pair<int, QString>> outcomes;
        QObject::connect(&caller, &TcpPort::Connected, [&](int status, const QString& description) {
            outcomes.emplace_back(status, description);
        });
        caller.setRemoteHost(QStringLiteral("127.0.0.1"));
        caller.setRemotePort(server.serverPort());
        // Must come after the two working settings, since the first case overwrites the remote
        // port.
        c.setUp(caller);
        ASSERT_TRUE(caller.setConnected(true)) << c.what;
        // Even a failure that is known at once, such as a bind error, must not be reported from
        // inside setConnected().
        EXPECT_TRUE(outcomes.empty()) << c.what;
        ASSERT_TRUE(waitFor([&] { return !outcomes.empty(); })) << c.what;
        EXPECT_EQ(outcomes.size(), 1u) << c.what;
        EXPECT_EQ(outcomes[0].first, toInt(c.expected)) << c.what << ": " << outcomes[0].second.toStdString();
        EXPECT_FALSE(outcomes[0].second.isEmpty()) << c.what;
        EXPECT_FALSE(caller.isConnected()) << c.what;
        EXPECT_TRUE(caller.setConnected(true)) << c.what << ": a new attempt may start";
    }
}

TEST_F(TcpPortTest, connectThatHangsTimesOutAndACancelledOneStaysSilent)
{
    // A listener that never accepts, its backlog filled: further connects get no answer.
    RawListener full(0);
    ASSERT_TRUE(full.valid());
    RawSocket filler = RawSocket::connectTo(full.port());
    RawSocket second = RawSocket::connectTo(full.port(), 0, false);
    ASSERT_TRUE(filler.valid());
    ASSERT_TRUE(port.setRemotePort(full.port()));

    port.setConnectTimeoutMs(100);
    ASSERT_TRUE(port.setConnected(true));
    // A second request is refused while the first is pending.
    EXPECT_FALSE(port.setConnected(true));
    EXPECT_EQ(port.lastError(), QStringLiteral("a connect is already under way"));
    ASSERT_TRUE(port.setConnected(false)); // cancelled: its timer must not report anything

    // The first attempt's 100 ms would run out before these 300 ms, so a timer left over from it
    // would show up as an early or an extra event.
    port.setConnectTimeoutMs(300);
    ASSERT_TRUE(port.setConnected(true));
    ASSERT_TRUE(waitForEvent("Connected"));
    EXPECT_EQ(events, (std::vector<std::string>{"Connected " + std::to_string(toInt(TcpStatus::TimedOut))}));
    EXPECT_EQ(lastDescription, QStringLiteral("timed out"));
    EXPECT_FALSE(port.isConnected());
    // 400 ms is longer than either timeout, which gives any forgotten timer time to fire.
    settle(400);
    EXPECT_EQ(events.size(), 1u) << "the cancelled connect reported late";
}

TEST_F(TcpPortTest, peerCloseDeliversTheRestBeforeDisconnected)
{
    ASSERT_TRUE(port.setConnected(true));
    auto peer = acceptFrom(server);
    ASSERT_TRUE(peer);
    ASSERT_TRUE(waitForEvent("ReadyToSend"));
    peer->write("LINE\n\rREST");
    // Qt sends what is still buffered before it closes, so the close follows the text on the wire.
    peer->disconnectFromHost();
    ASSERT_TRUE(waitForEvent("Disconnected"));
    // "LINE" ends in the line end and comes as eol; "REST" has none, so it is held until the close
    // and then handed over as a piece, ahead of Disconnected.
    EXPECT_EQ(events, (std::vector<std::string>{"Connected 0", "ReadyToSend", "DataIn [LINE] eol",
                                                "DataIn [REST] piece", "Disconnected 0"}));
    EXPECT_FALSE(port.isConnected());
}

TEST_F(TcpPortTest, closeFromInsideDataInEndsAllEventsOfThatConnection)
{
    // Only "A" triggers the close, so the later "HELLO" leaves the second connection open.
    onData = [&](const QString& text) {
        if (text == QStringLiteral("A")) {
            EXPECT_TRUE(port.setConnected(false));
        }
    };
    ASSERT_TRUE(port.setConnected(true));
    auto peer = acceptFrom(server);
    ASSERT_TRUE(peer);
    // Three lines and a close are sent together, so B, C and a Disconnected can already be waiting
    // when the handler for A closes the port.
    peer->write("A\n\rB\n\rC\n\r");
    peer->disconnectFromHost();
    ASSERT_TRUE(waitForEvent("DataIn"));

    // A second call proves that anything still queued for the first one has been dropped.
    ASSERT_TRUE(port.setConnected(true));
    auto nextPeer = acceptFrom(server);
    ASSERT_TRUE(nextPeer);
    nextPeer->write("HELLO\n\r");
    ASSERT_TRUE(waitForEvent("DataIn [HELLO]"));
    EXPECT_EQ(events, (std::vector<std::string>{"Connected 0", "ReadyToSend", "DataIn [A] eol", "Connected 0",
                                                "ReadyToSend", "DataIn [HELLO] eol"}));
}

TEST_F(TcpPortTest, blockedSendIsRefusedUntilTheQueueHasDrained)
{
    RawListener slow(4, 4096); // accepted sockets get a small window
    ASSERT_TRUE(port.setRemotePort(slow.port()));
    ASSERT_TRUE(port.setConnected(true));
    ASSERT_TRUE(waitForEvent("ReadyToSend"));
    RawSocket peer = slow.acceptOne();
    ASSERT_TRUE(peer.valid());

    QByteArray sent;
    QtEventPass pass;
    // The 256 MiB limit ends the loop if the port never refuses; the check of lastError() then
    // fails. Letters change from chunk to chunk, so a lost or swapped chunk shows in the
    // comparison.
    for (int i = 0; sent.size() < 256 * 1024 * 1024; ++i) {
        const QString chunk(16 * 1024, QChar('A' + i % 26));
        if (!port.setDataToSend(chunk))
            break;
        // Only accepted chunks are counted. If a refused call queued part of its text, the
        // received bytes would no longer match.
        sent += chunk.toLatin1();
        pass.pass();
    }
    ASSERT_EQ(port.lastError(), QStringLiteral("would block"));
    // This one came with the connect. The second may come only once the peer starts reading and
    // the queue drains.
    EXPECT_EQ(count("ReadyToSend"), 1);
    QByteArray received;
    ASSERT_TRUE(waitFor([&] {
        received += peer.readAvailable();
        return received.size() >= sent.size() && count("ReadyToSend") == 2;
    }));
    // Compared as a bool, so a failure does not print megabytes of text.
    EXPECT_TRUE(received == sent);
}

TEST_F(TcpPortTest, talksToTheListenerFromItsOwnBindAddress)
{
    TcpDaemon listener;
    ASSERT_TRUE(listener.setLocalAddress(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(listener.setListening(true));
    std::vector<std::string> heard;
    // The line end is set per connection id, so it can be given only once the caller has an id,
    // and before its first text is split.
    QObject::connect(&listener, &TcpDaemon::Connected,
                     [&](int id, int, const QString&) { listener.setEOL(id, LinkEol); });
    QObject::connect(&listener, &TcpDaemon::DataIn, [&](int id, const QString& text, bool) {
        heard.push_back(text.toStdString());
        listener.setDataToSend(id, QStringLiteral("CALLSIGN:N0CALL") + LinkEol);
    });
    QObject::connect(&listener, &TcpDaemon::Disconnected,
                     [&](int, int, const QString&) { heard.push_back("gone"); });
    // Sends from inside the Connected handler, before ReadyToSend is noted, so the port must
    // accept text that early.
    onConnected = [&](int status) {
        if (status == 0)
            port.setDataToSend(QStringLiteral("CALLSIGN:AB1CD") + LinkEol);
    };

    ASSERT_TRUE(port.setLocalAddress(QStringLiteral("127.0.0.2"))); // a second node on this machine
    ASSERT_TRUE(port.setRemotePort(listener.boundPort()));
    ASSERT_TRUE(port.setConnected(true));
    ASSERT_TRUE(waitForEvent("DataIn"));
    EXPECT_EQ(heard, (std::vector<std::string>{"CALLSIGN:AB1CD"}));
    EXPECT_EQ(events.back(), "DataIn [CALLSIGN:N0CALL] eol");
    EXPECT_EQ(listener.remoteHost(1), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(listener.remotePort(1), port.boundPort());

    // The closing side stays silent while the far end gets Disconnected 0; "gone" in the list
    // would show that the listener reported its own close.
    ASSERT_TRUE(listener.setConnected(1, false));
    ASSERT_TRUE(waitForEvent("Disconnected"));
    EXPECT_EQ(events.back(), "Disconnected 0");
    EXPECT_EQ(heard.size(), 1u) << "the listener closed it itself: no Disconnected there";
}

TEST_F(TcpPortTest, localHostAndRefusedSettings)
{
    const QHostAddress machine(port.localHost());
    EXPECT_EQ(machine.protocol(), QAbstractSocket::IPv4Protocol);
    // Reads as an implication: if the address is a loopback one, it must be exactly 127.0.0.1.
    EXPECT_TRUE(!machine.isLoopback() || machine == QHostAddress(QHostAddress::LocalHost));
    ASSERT_TRUE(port.setLocalAddress(QStringLiteral("127.0.0.2")));
    EXPECT_EQ(port.localHost(), QStringLiteral("127.0.0.2"));
    EXPECT_FALSE(port.setLocalAddress(QStringLiteral("no-such-address")));
    // A refused value leaves the earlier one in place.
    EXPECT_EQ(port.localAddress(), QStringLiteral("127.0.0.2"));

    for (const QString& bad : {QStringLiteral("two words"), QString(256, 'h'), QStringLiteral("a\001b")})
        EXPECT_FALSE(port.setRemoteHost(bad)) << bad.size();
    EXPECT_EQ(port.remoteHost(), QStringLiteral("127.0.0.1"));

    // Each step supplies what the previous refusal named, which pins the order of the checks: host
    // first, then port. With both set, only the unloaded socket layer is left to refuse the
    // connect.
    TcpPort fresh;
    EXPECT_FALSE(fresh.setConnected(true));
    EXPECT_EQ(fresh.lastError(), QStringLiteral("no remote host"));
    fresh.setRemoteHost(QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(fresh.setConnected(true));
    EXPECT_EQ(fresh.lastError(), QStringLiteral("no remote port"));
    fresh.setRemotePort(server.serverPort());
    fresh.setWinsockLoaded(false);
    EXPECT_FALSE(fresh.setConnected(true));
    EXPECT_FALSE(fresh.setDataToSend(QStringLiteral("x")));
    EXPECT_FALSE(fresh.isConnected());
}

} // namespace
