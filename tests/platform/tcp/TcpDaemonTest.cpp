/*
 * Drives a listening TcpDaemon on loopback with plain POSIX peers and checks its events,
 * numbering, limits, flow control and closing. The fixture connects to the daemon's signals and
 * writes each one down as text in the order it arrives; tests wait until an expected entry or
 * count appears and then compare the list. Tests that need to act inside a signal set onConnected,
 * onData or onRequest, which the recording handlers call after noting the event. Because of that
 * order, events caused by a handler stand after the event that it was handling.
 */
#include "RawSocket.h"
#include "platform/core/QtEventPass.h"
#include "support/WaitFor.h"

#include "platform/tcp/TcpDaemon.h"
#include "platform/tcp/TcpStatus.h"

#include <QDir>
#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

const QString LinkEol = QStringLiteral("\n\r");

// A listener on an ephemeral port whose events are written down as text, e.g. "Connected 1 0",
// "DataIn 2 [TEXT] eol", "DataIn 2 [TEXT] piece", "ReadyToSend 1", "Disconnected 1 0".
// Like the link, it sets the link's line end on each new connection in its Connected handler.
class TcpDaemonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handlers are in place before listening starts, so no event of the first connection
        // can be missed.
        QObject::connect(&daemon, &TcpDaemon::Connected, [this](int id, int status, const QString&) {
            note("Connected " + std::to_string(id) + " " + std::to_string(status));
            if (setLinkEol)
                daemon.setEOL(id, LinkEol);
            if (onConnected)
                onConnected(id);
        });
        QObject::connect(&daemon, &TcpDaemon::Disconnected, [this](int id, int status, const QString&) {
            note("Disconnected " + std::to_string(id) + " " + std::to_string(status));
            // Stays true once set, so a test can check at the end that no Disconnected handler saw
            // its number still in use.
            disconnectedStillConnected = disconnectedStillConnected || daemon.isConnected(id);
        });
        QObject::connect(&daemon, &TcpDaemon::ReadyToSend,
                         [this](int id) { note("ReadyToSend " + std::to_string(id)); });
        QObject::connect(&daemon, &TcpDaemon::DataIn, [this](int id, const QString& text, bool eol) {
            // Kept beside the text log so that tests can compare the exact characters and the
            // line-end flag.
            pieces.emplace_back(text, eol);
            note("DataIn " + std::to_string(id) + " [" + text.toStdString() + "] " + (eol ? "eol" : "piece"));
            if (onData)
                onData(id, text);
        });
        QObject::connect(&daemon, &TcpDaemon::Error,
                         [this](int code, const QString&) { note("Error " + std::to_string(code)); });
        QObject::connect(&daemon, &TcpDaemon::ConnectionRequest, [this](const QString& host, bool* accept) {
            requests.push_back(host);
            // Without an onRequest the flag is left as the daemon set it, so the daemon's own
            // default decides.
            if (onRequest)
                *accept = onRequest(host);
        });
        // Port 0 lets the kernel choose, so the real number is known only after listening has
        // begun and is read from boundPort().
        ASSERT_TRUE(daemon.setLocalPort(0));
        ASSERT_TRUE(daemon.setListening(true)) << daemon.lastError().toStdString();
        port = daemon.boundPort();
        ASSERT_NE(port, 0);
    }

    void note(std::string event) { events.push_back(std::move(event)); }
    int count(const std::string& prefix) const
    {
        // rfind from position 0 matches only at the start. A prefix should therefore run to the
        // end of the number: "Connected 1" would also count "Connected 11 0", while "Connected 1
        // 0" does not.
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }
    bool has(const std::string& event) const { return count(event) > 0; }
    [[nodiscard]] bool waitForEvent(const std::string& event)
    {
        // Returns at once if the event is already in the log. To wait for a second occurrence, as
        // when a number is reused, tests compare count() with 2 instead.
        return waitFor([&] { return has(event); });
    }
    // The events from the first one that begins with prefix.
    std::vector<std::string> from(const std::string& prefix) const
    {
        // When nothing matches, the result is an empty list.
        auto it = std::find_if(events.begin(), events.end(),
                               [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
        return {it, events.end()};
    }

    TcpDaemon daemon;
    quint16 port = 0;
    bool setLinkEol = true;
    bool disconnectedStillConnected = false;
    std::vector<std::string> events;
    std::vector<std::pair<QString, bool>> pieces;
    std::vector<QString> requests;
    std::function<void(int)> onConnected;
    std::function<void(int, const QString&)> onData;
    std::function<bool(const QString&)> onRequest;
};

TEST_F(TcpDaemonTest, cutsLinkLinesWhateverThePacketSplits)
{
    RawSocket peer = RawSocket::connectTo(port);
    ASSERT_TRUE(peer.valid());
    ASSERT_TRUE(waitForEvent("ReadyToSend 1"));

    ASSERT_TRUE(peer.sendAll("ONE\n\rTWO\n\rTHR"));
    for (const char byte : QByteArray("EE\n\rFOUR\n\r")) { // one byte at a time
        ASSERT_TRUE(peer.sendAll(QByteArray(1, byte)));
        // A pass after each byte lets the daemon take them in separately, so the LF and the CR of
        // one line end also arrive apart.
        QtEventPass().pass();
    }
    // The doubled line end makes an empty line, which counts as one of the seven: ONE, TWO, THREE,
    // FOUR, FIVE, the empty one and SEVEN.
    ASSERT_TRUE(peer.sendAll("FIVE\n\r\n\rSEVEN\n\r"));
    ASSERT_TRUE(waitFor([&] { return pieces.size() == 7; }));
    EXPECT_EQ(from("DataIn"),
              (std::vector<std::string>{"DataIn 1 [ONE] eol", "DataIn 1 [TWO] eol", "DataIn 1 [THREE] eol",
                                        "DataIn 1 [FOUR] eol", "DataIn 1 [FIVE] eol", "DataIn 1 [] eol",
                                        "DataIn 1 [SEVEN] eol"}));
}

TEST_F(TcpDaemonTest, overLongLineArrivesInPiecesThenTheRest)
{
    RawSocket peer = RawSocket::connectTo(port);
    ASSERT_TRUE(waitForEvent("ReadyToSend 1"));
    // A line is cut every 2048 characters: 5000 = 2048 + 2048 + 904. Only the last part is flagged
    // as ending the line, and the next line starts afresh.
    ASSERT_TRUE(peer.sendAll(QByteArray(5000, 'X') + "\n\rtail\n\r"));
    ASSERT_TRUE(waitFor([&] { return pieces.size() == 4; }));
    const std::vector<std::pair<QString, bool>> expected{{QString(2048, 'X'), false},
                                                         {QString(2048, 'X'), false},
                                                         {QString(904, 'X'), true},
                                                         {QStringLiteral("tail"), true}};
    EXPECT_EQ(pieces, expected);
}

TEST_F(TcpDaemonTest, peerCloseDeliversTheRestBeforeDisconnected)
{
    RawSocket peer = RawSocket::connectTo(port);
    ASSERT_TRUE(waitForEvent("ReadyToSend 1"));
    // PARTIAL has no line end, so it can be delivered only once the peer's close shows that no
    // more will follow. It then comes as a piece, not as a line.
    ASSERT_TRUE(peer.sendAll("ONE\n\rPARTIAL"));
    peer.close();
    ASSERT_TRUE(waitForEvent("Disconnected 1"));
    EXPECT_EQ(from("DataIn"), (std::vector<std::string>{"DataIn 1 [ONE] eol", "DataIn 1 [PARTIAL] piece",
                                                        "Disconnected 1 0"}));
    EXPECT_FALSE(disconnectedStillConnected);
    EXPECT_FALSE(daemon.isConnected(1));
}

TEST_F(TcpDaemonTest, eachNewConnectionTakesTheLowestFreeNumber)
{
    RawSocket a = RawSocket::connectTo(port);
    ASSERT_TRUE(waitForEvent("Connected 1 0"));
    RawSocket b = RawSocket::connectTo(port);
    ASSERT_TRUE(waitForEvent("Connected 2 0"));
    a.close();
    ASSERT_TRUE(waitForEvent("Disconnected 1 0"));

    RawSocket c = RawSocket::connectTo(port);
    ASSERT_TRUE(waitFor([&] { return count("Connected 1 0") == 2; }));
    EXPECT_EQ(daemon.remoteHost(1), QStringLiteral("127.0.0.1")); // not the IPv4-mapped form
    // The port number proves that number 1 now stands for the new peer and not for the one that
    // left.
    EXPECT_EQ(daemon.remotePort(1), c.localPort());
    EXPECT_EQ(requests.back(), QStringLiteral("127.0.0.1"));

    // Numbers 1 and 2 are both taken at this point, so this connection gets 3.
    RawSocket d = RawSocket::connectTo(port);
    ASSERT_TRUE(waitForEvent("Connected 3 0"));
    ASSERT_TRUE(daemon.setConnected(2, false)); // closed by the program: the number is free at once
    EXPECT_FALSE(daemon.isConnected(2));
    EXPECT_TRUE(waitFor([&] { return b.peerClosed(); }));
    RawSocket e = RawSocket::connectTo(port);
    ASSERT_TRUE(waitFor([&] { return count("Connected 2 0") == 2; }));
    // A close by the program itself raises no Disconnected event; only a close from the other side
    // does.
    EXPECT_EQ(count("Disconnected 2"), 0);
    EXPECT_EQ(daemon.remotePort(2), e.localPort());
}

TEST_F(TcpDaemonTest, refusesConnectionsBeyondTheLimit)
{
    // Both ends of every connection live in this process: about 2,000 descriptors.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    // The soft limit may be raised without privileges, but only up to the hard limit. If that is
    // still too low, the test is skipped instead of failing.
    if (files.rlim_cur < 2100) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4096);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur < 2100)
        GTEST_SKIP() << "needs 2100 open files, the hard limit is " << files.rlim_max;
    std::vector<RawSocket> peers;
    peers.reserve(TcpDaemon::MaxConnections);
    // In batches that the listen backlog holds, so no connect has to wait for a retry.
    while (peers.size() < TcpDaemon::MaxConnections) {
        for (int i = 0; i < 40 && peers.size() < TcpDaemon::MaxConnections; ++i) {
            peers.push_back(RawSocket::connectTo(port));
            ASSERT_TRUE(peers.back().valid()) << "connect " << peers.size();
        }
        // Waits until the daemon has taken the whole batch, which empties the backlog for the next
        // one.
        ASSERT_TRUE(waitFor([&] { return count("Connected ") == static_cast<int>(peers.size()); }));
    }
    EXPECT_TRUE(daemon.isConnected(TcpDaemon::MaxConnections));

    RawSocket extra = RawSocket::connectTo(port);
    // The kernel completes the connect before the daemon decides, so a refused peer sees a good
    // connection that is then closed.
    ASSERT_TRUE(extra.valid());
    ASSERT_TRUE(waitFor([&] { return extra.peerClosed(); }));
    EXPECT_EQ(count("Error " + std::to_string(toInt(TcpStatus::TooManyConnections))), 1);
    EXPECT_EQ(count("Connected "), TcpDaemon::MaxConnections);

    // Indexes start at 0 and connection numbers at 1, so peers[10] is connection 11. It is the
    // only free number, and the next peer must get it.
    peers[10].close();
    ASSERT_TRUE(waitForEvent("Disconnected 11 0"));
    RawSocket next = RawSocket::connectTo(port);
    ASSERT_TRUE(waitFor([&] { return count("Connected 11 0") == 2; }));
    EXPECT_FALSE(next.peerClosed());
}

// Under a low descriptor limit the listener holds only the connections that leave its
// reserve free, refuses the rest at once, and follows the limit when it is raised.
TEST_F(TcpDaemonTest, holdsWhatTheDescriptorLimitLeavesRoomForAndRefusesTheRestAtOnce)
{
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Counts the descriptors in use now, so that the lowered limit leaves a known amount of room
    // whatever the test process already holds.
    const int open = int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
    rlimit low = saved;
    low.rlim_cur = rlim_t(open + TcpDaemon::DescriptorReserve + 6);
    ASSERT_LT(low.rlim_cur, saved.rlim_cur) << "the limit is already this low";
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const int limit = daemon.connectionLimit();

    constexpr int Peers = 20;
    std::vector<RawSocket> peers;
    for (int i = 0; i < Peers; ++i) {
        peers.push_back(RawSocket::connectTo(port));
        ASSERT_TRUE(peers.back().valid()) << "connect " << i;
    }
    const auto refused = [&] {
        // Asking peerClosed() is repeatable and loses no data, so this count can be taken again on
        // each round of the wait.
        return std::count_if(peers.begin(), peers.end(), [](RawSocket& p) { return p.peerClosed(); });
    };
    // Each peer ends up either held or refused, so the two counts must add up to 20. The result is
    // kept and the limit put back before it is asserted, so that a timeout here does not leave
    // later tests under the low limit.
    const bool settled = waitFor([&] { return count("Connected ") + refused() == Peers; });
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(settled) << count("Connected ") << " held, " << refused() << " refused";
    EXPECT_GE(limit, 1);
    EXPECT_LT(limit, Peers);
    EXPECT_EQ(count("Connected "), limit);
    // One Error for each refused peer: a limit of 6, for example, would mean 6 connections and 14
    // errors.
    EXPECT_EQ(count("Error " + std::to_string(toInt(TcpStatus::TooManyConnections))), Peers - limit);

    // The limit raised again: the next connection is held.
    EXPECT_GT(daemon.connectionLimit(), limit);
    RawSocket next = RawSocket::connectTo(port);
    ASSERT_TRUE(waitFor([&] { return count("Connected ") == limit + 1; }));
    EXPECT_FALSE(next.peerClosed());
}

TEST_F(TcpDaemonTest, connectionRequestHandlerCanRefuse)
{
    // The host is added to requests before this runs, so the first call sees a size of 1 and
    // refuses, and the second sees 2 and accepts.
    onRequest = [this](const QString&) { return requests.size() > 1; }; // refuse the first only
    RawSocket refused = RawSocket::connectTo(port);
    ASSERT_TRUE(waitFor([&] { return refused.peerClosed(); }));
    RawSocket accepted = RawSocket::connectTo(port);
    // The accepted peer gets number 1, so the refused one used up no number.
    ASSERT_TRUE(waitForEvent("Connected 1 0"));
    EXPECT_EQ(requests, (std::vector<QString>{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1")}));
    EXPECT_EQ(count("Connected "), 1);
    EXPECT_FALSE(accepted.peerClosed());
}

TEST_F(TcpDaemonTest, readyToSendAfterConnectAndAfterABlockedSendDrains)
{
    RawSocket peer = RawSocket::connectTo(port, 4096); // a small window, and it stops reading
    ASSERT_TRUE(waitForEvent("ReadyToSend 1"));

    QByteArray sent;
    QtEventPass pass;
    // The peer does not read, so the buffers fill until a chunk is refused. The size cap only ends
    // the loop if that never happens, and the check of lastError() then fails.
    for (int i = 0; sent.size() < 256 * 1024 * 1024; ++i) {
        // The letter changes with each chunk, so a lost, repeated or misplaced chunk shows up in
        // the comparison.
        const QString chunk(16 * 1024, QChar('a' + i % 26));
        if (!daemon.setDataToSend(1, chunk))
            break;
        // Only accepted chunks are added. As the peer must receive exactly these bytes, a refused
        // chunk must not have been sent even in part.
        sent += chunk.toLatin1();
        pass.pass();
    }
    ASSERT_EQ(daemon.lastError(), QStringLiteral("would block"));
    // Still only the event from connecting: the second one may come only after the peer has read
    // and the blocked data has drained.
    EXPECT_EQ(count("ReadyToSend 1"), 1);

    QByteArray received;
    ASSERT_TRUE(waitFor([&] {
        received += peer.readAvailable();
        return received.size() >= sent.size() && count("ReadyToSend 1") == 2;
    }));
    EXPECT_TRUE(received == sent) << "nothing lost, nothing doubled, in order";
    EXPECT_TRUE(daemon.setDataToSend(1, QStringLiteral("MORE\n\r")));
    ASSERT_TRUE(waitFor([&] { return (received += peer.readAvailable()).endsWith("MORE\n\r"); }));
}

TEST_F(TcpDaemonTest, closedConnectionDeliversNothingEvenWhenItsNumberIsReused)
{
    RawSocket first = RawSocket::connectTo(port);
    ASSERT_TRUE(waitForEvent("ReadyToSend 1"));
    RawSocket second;
    // The program closes connection 1 inside the handler of its first line, while the rest of
    // the packet and the peer's close are already on their way; a new peer takes number 1.
    onData = [&](int id, const QString& text) {
        // The HELLO of the second peer also comes through here and must not close its connection.
        if (text != QStringLiteral("FIRST"))
            return;
        EXPECT_TRUE(daemon.setConnected(id, false));
        second = RawSocket::connectTo(port);
    };
    ASSERT_TRUE(first.sendAll("FIRST\n\rSECOND\n\rTHI"));
    first.close();
    ASSERT_TRUE(waitFor([&] { return count("Connected 1 0") == 2; }));
    ASSERT_TRUE(second.sendAll("HELLO\n\r"));
    ASSERT_TRUE(waitForEvent("DataIn 1 [HELLO] eol"));
    // Neither SECOND nor THI appears, although both had been sent before the close, and there is
    // no Disconnected for the first peer.
    EXPECT_EQ(from("DataIn"), (std::vector<std::string>{"DataIn 1 [FIRST] eol", "Connected 1 0",
                                                        "ReadyToSend 1", "DataIn 1 [HELLO] eol"}));
    // The first peer's close, which arrives late, must not end the new connection that has its
    // number.
    EXPECT_TRUE(daemon.isConnected(1));
}

TEST_F(TcpDaemonTest, connectedHandlerMaySendAndReadyToSendComesAfterIt)
{
    bool insideConnected = false;
    onConnected = [&](int id) {
        insideConnected = true;
        EXPECT_TRUE(daemon.setDataToSend(id, QStringLiteral("CALLSIGN:AB1CD\n\r")));
        QtEventPass().pass(); // a nested pass inside the handler must not bring ReadyToSend
        insideConnected = false;
    };
    // The log alone could not show this: Connected is noted before the handler runs, so a
    // ReadyToSend from the nested pass would give the same list. The flag tells whether the
    // handler was still running.
    QObject::connect(&daemon, &TcpDaemon::ReadyToSend, [&](int) { EXPECT_FALSE(insideConnected); });
    RawSocket peer = RawSocket::connectTo(port);
    ASSERT_TRUE(waitForEvent("ReadyToSend 1"));
    EXPECT_EQ(from("Connected"), (std::vector<std::string>{"Connected 1 0", "ReadyToSend 1"}));
    QByteArray got;
    ASSERT_TRUE(waitFor([&] { return (got += peer.readAvailable()) == "CALLSIGN:AB1CD\n\r"; }));
}

TEST_F(TcpDaemonTest, handlerWaitingInNestedPassesStillGetsTheNextLines)
{
    RawSocket peer = RawSocket::connectTo(port);
    ASSERT_TRUE(waitForEvent("ReadyToSend 1"));
    bool nestedArrived = false;
    onData = [&](int, const QString& text) {
        if (text != QStringLiteral("ONE"))
            return;
        // Like admission waiting for a look-up: the next line is dispatched inside the wait.
        EXPECT_TRUE(peer.sendAll("TWO\n\r"));
        // The wait runs inside the handler for ONE, so TWO has to be delivered by a nested call,
        // which returns early because its text differs. A daemon that held back lines until the
        // handler returned would time out here.
        nestedArrived = waitForEvent("DataIn 1 [TWO] eol");
    };
    ASSERT_TRUE(peer.sendAll("ONE\n\r"));
    // Exactly two pieces: the nested delivery must not make the outer one repeat or lose a line.
    ASSERT_TRUE(waitFor([&] { return pieces.size() == 2; }));
    EXPECT_TRUE(nestedArrived);
    EXPECT_EQ(from("DataIn"), (std::vector<std::string>{"DataIn 1 [ONE] eol", "DataIn 1 [TWO] eol"}));
}

TEST_F(TcpDaemonTest, localCloseStillSendsWhatWasQueued)
{
    RawSocket peer = RawSocket::connectTo(port);
    ASSERT_TRUE(waitForEvent("ReadyToSend 1"));
    const QString last(60000, QChar('L'));
    ASSERT_TRUE(daemon.setDataToSend(1, last + LinkEol));
    // Closes right after queuing, with no event pass between, so the 60,002 bytes still have to go
    // out after the program has let go of the number.
    ASSERT_TRUE(daemon.setConnected(1, false));
    QByteArray got;
    ASSERT_TRUE(waitFor([&] {
        // Reads on each round, because the daemon can finish sending only while the peer makes
        // room.
        got += peer.readAvailable();
        return peer.peerClosed();
    }));
    EXPECT_TRUE(got == last.toLatin1() + "\n\r") << got.size();
    EXPECT_EQ(count("Disconnected"), 0);
}

TEST_F(TcpDaemonTest, eightBitBytesRoundTripAsLatin1)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b); // holds LF and CR, but never LF followed by CR
    // The text arrives without its line end, so the echo adds it again; the peer should get back
    // the 256 bytes plus 2.
    onData = [&](int id, const QString& text) { daemon.setDataToSend(id, text + LinkEol); };
    RawSocket peer = RawSocket::connectTo(port);
    ASSERT_TRUE(waitForEvent("ReadyToSend 1"));
    ASSERT_TRUE(peer.sendAll(all + "\n\r"));
    ASSERT_TRUE(waitFor([&] { return pieces.size() == 1; }));
    const QString& text = pieces[0].first;
    // All 256 bytes fit in one piece, since a line is cut only above 2048 characters. Each byte
    // must become the character with the same code, zero included.
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(text[b].unicode(), b);
    QByteArray echoed;
    ASSERT_TRUE(waitFor([&] { return (echoed += peer.readAvailable()).size() >= all.size() + 2; }));
    EXPECT_TRUE(echoed == all + "\n\r");
}

TEST_F(TcpDaemonTest, unloadingTheSocketLayerClosesEverythingQuietly)
{
    RawSocket a = RawSocket::connectTo(port);
    RawSocket b = RawSocket::connectTo(port);
    ASSERT_TRUE(waitFor([&] { return count("ReadyToSend") == 2; }));
    ASSERT_TRUE(daemon.setWinsockLoaded(false));
    EXPECT_FALSE(daemon.listening());
    EXPECT_FALSE(daemon.isConnected(1));
    EXPECT_FALSE(daemon.isConnected(2));
    ASSERT_TRUE(waitFor([&] { return a.peerClosed() && b.peerClosed(); }));
    // While the layer is unloaded, listening and sending are refused instead of loading it again.
    EXPECT_FALSE(daemon.setListening(true));
    EXPECT_FALSE(daemon.setDataToSend(1, QStringLiteral("x")));

    ASSERT_TRUE(daemon.setWinsockLoaded(true));
    // Loading the layer does not resume listening, so it is started again. The port is read anew
    // below, because the kernel may choose another one.
    ASSERT_TRUE(daemon.setListening(true));
    RawSocket c = RawSocket::connectTo(daemon.boundPort());
    // The numbers begin at 1 again, since unloading freed them all, and it did so without any
    // Disconnected event.
    ASSERT_TRUE(waitFor([&] { return count("Connected 1 0") == 2; }));
    EXPECT_EQ(count("Disconnected"), 0);
}

TEST_F(TcpDaemonTest, refusedSettingsAndUnusedNumbers)
{
    TcpDaemon other;
    // Setting the port only stores it; that it is taken comes to light when listening starts.
    ASSERT_TRUE(other.setLocalPort(port));
    EXPECT_FALSE(other.setListening(true)) << "the port is taken";
    EXPECT_FALSE(other.lastError().isEmpty());
    EXPECT_FALSE(other.setLocalAddress(QStringLiteral("not-an-address")));
    EXPECT_TRUE(other.setLocalAddress(QStringLiteral("127.0.0.1")));

    EXPECT_FALSE(daemon.setLocalPort(port + 1)) << "listening";
    // Covers both edges: 1, 7 and MaxConnections are valid numbers without a connection, while 0,
    // MaxConnections + 1 and -3 are out of range. -3 stands last because the error text checked
    // after the loop comes from the last refused call.
    for (int id : {0, 1, 7, TcpDaemon::MaxConnections, TcpDaemon::MaxConnections + 1, -3}) {
        EXPECT_FALSE(daemon.isConnected(id)) << id;
        EXPECT_EQ(daemon.remoteHost(id), QString()) << id;
        EXPECT_EQ(daemon.remotePort(id), 0) << id;
        EXPECT_FALSE(daemon.setDataToSend(id, QStringLiteral("x"))) << id;
        EXPECT_FALSE(daemon.setEOL(id, LinkEol)) << id;
        EXPECT_FALSE(daemon.setConnected(id, true)) << id;
    }
    EXPECT_EQ(daemon.lastError(), QStringLiteral("no connection number -3"));
    // Closing a valid number that has no connection succeeds, as there is nothing to do.
    EXPECT_TRUE(daemon.setConnected(7, false));
}

} // namespace
