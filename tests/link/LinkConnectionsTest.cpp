/*
 * Runs a real LinkConnections on loopback against plain test sockets: peers that connect to its
 * listener (IPD), and test servers that its caller side (IPP) calls. Results are read in four
 * places: the bytes a peer received, the lines handed to Link_Receive, the lines shown in the
 * receive list and the error-log entries. Sockets make progress while events run, so most steps
 * wait for a condition, and a check that something did not happen first waits for a later event or
 * lets things settle. Tests that need other ports build a new link, which needs its callbacks
 * hooked up again.
 */
#include "LinkFixture.h"

#include <sys/socket.h>

namespace {

using Link = LinkFixture;

// The greeting is one message sent twice: first as an ordinary send, echoed as SND:, then as the
// pending re-send, echoed as [IPD-Resending]. After that nothing is pending, so Resend_Message is
// empty. The call sign goes out in the case it was typed in; only received lines are upper-cased.
TEST_F(Link, listenerPeerGetsTheCallSignTwiceFramedLfCr)
{
    auto peer = connectPeer();
    QByteArray buffer;
    const QStringList lines = readLines(*peer, 2, buffer);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("CALLSIGN:k5Abc"), QStringLiteral("CALLSIGN:k5Abc")}));
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("SND:CALLSIGN:k5Abc")));
    EXPECT_TRUE(shown(QStringLiteral("SYS:[IPD-Resending]CALLSIGN:k5Abc")));
    EXPECT_EQ(boxes.IpAddr[0].text(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(link->Resend_Message.isEmpty());
}

TEST_F(Link, callerSideConnectsFromItsLocalPort)
{
    QTcpServer caller;
    ASSERT_TRUE(caller.listen(QHostAddress::LocalHost, 0));
    callTo(caller);

    // Set by hand, so that the check below shows that a completed connect clears it.
    state.Connect_Pending = true;
    ASSERT_TRUE(link->Connect_Caller(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(waitFor([&] { return caller.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(caller.nextPendingConnection());
    // The port the server sees is the one the link bound on its own side, which must be the
    // configured caller port and not one the system picked.
    EXPECT_EQ(peer->peerPort(), link->ports().caller);

    QByteArray buffer;
    // value(1) gives an empty string when fewer lines came, so a missing re-send fails the
    // comparison instead of indexing past the end.
    EXPECT_EQ(readLines(*peer, 2, buffer).value(1), QStringLiteral("CALLSIGN:k5Abc"));
    EXPECT_FALSE(state.Connect_Pending);
    EXPECT_TRUE(shown(QStringLiteral("SYS:[IPP-Resending]:CALLSIGN:k5Abc")));
}

TEST_F(Link, failedCallerConnectEndsTheWaitAndSendsNothing)
{
    LinkConnections::Ports ports = link->ports();
    // freePort closes its probe before it returns, so a connect to that port is refused.
    ports.remote = freePort(); // nothing listens there
    link = std::make_unique<LinkConnections>(boxes, state, receive, status, SndTab, ports);
    link->Prepare_Caller();
    state.Connect_Pending = true;
    link->Connect_Caller(QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(waitFor([&] { return !state.Connect_Pending; }));
    // Each send of the greeting is echoed, so a missing echo shows that the failed connect did not
    // start one.
    EXPECT_FALSE(shown(QStringLiteral("SND:CALLSIGN:k5Abc")));
}

TEST_F(Link, withBothSidesUpLinesGoOutOnTheCallerSideOnly)
{
    QTcpServer caller;
    ASSERT_TRUE(caller.listen(QHostAddress::LocalHost, 0));
    callTo(caller, true);

    // The listener peer is linked before the caller side connects, so a line could go either way
    // and the choice between the two is what gets tested.
    QByteArray fromListener;
    auto listenerPeer = linkedPeer(fromListener);
    link->Connect_Caller(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitFor([&] { return caller.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> callerPeer(caller.nextPendingConnection());
    QByteArray fromCaller;
    // Takes the caller side's greeting off the stream, so that the next line read there is the
    // chat line.
    readLines(*callerPeer, 2, fromCaller);

    link->Send_Link_Message(QStringLiteral("CHAT:both up"));
    EXPECT_EQ(readLines(*callerPeer, 1, fromCaller), QStringList{QStringLiteral("CHAT:both up")});
    // A line that must not arrive gives no event to wait for, so a stray copy gets some time to
    // show up before the check.
    settle();
    fromListener += listenerPeer->readAll();
    EXPECT_FALSE(fromListener.contains("both up"));
}

TEST_F(Link, onlyConnectionOneIsServedAndTheNumberIsReused)
{
    QByteArray buffer;
    auto first = linkedPeer(buffer);
    auto second = connectPeer();
    ASSERT_TRUE(waitFor([&] { return link->IPD.isConnected(2); }));

    // Both connections write, so the line from one proves that received lines are being handled
    // while the line from two goes unheard.
    second->write("CHAT:from two\n\r");
    first->write("CHAT:from one\n\r");
    ASSERT_TRUE(waitFor([&] { return dispatched.contains(QStringLiteral("CHAT:FROM ONE")); }));

    second->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return !link->IPD.isConnected(2); }));
    // Connection 2 is closed, so whatever it sent has been handled by now.
    EXPECT_FALSE(dispatched.contains(QStringLiteral("CHAT:FROM TWO")));
    EXPECT_TRUE(link->IPD.isConnected(1)) << "closing connection 2 must not reset the link";
    EXPECT_EQ(boxes.IpAddr[0].text(), QStringLiteral("127.0.0.1"));

    first->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return !link->IPD.isConnected(1); }));
    // Numbers 1 and 2 are both free by now. The new peer has to get 1, since a peer on any other
    // number would be connected but not served.
    auto third = connectPeer();
    QByteArray thirdBuffer;
    EXPECT_EQ(readLines(*third, 1, thirdBuffer).value(0), QStringLiteral("CALLSIGN:k5Abc"));
    EXPECT_TRUE(link->IPD.isConnected(1));
}

// Six lines go in and four come out. The two that hold "backdoor:", in any case and at any place
// in the line, are dropped whole; the empty line is passed on as an empty string. Blanks are cut
// at the ends only, so the tab inside "radio\tline" stays.
TEST_F(Link, receivedLinesAreTrimmedUpperCasedAndBackdoorDropped)
{
    QByteArray buffer;
    auto peer = linkedPeer(buffer);
    peer->write("  chat:Hello there  \n\r"
                "info:x backDoor:open\n\r"
                "\n\r"
                "\tBACKDOOR:\n\r"
                "radio\tline \n\r"
                "last\n\r");
    // Lines of one connection are handled in order, so once LAST has come through, the ones before
    // it have been passed on or dropped.
    ASSERT_TRUE(waitFor([&] { return dispatched.contains(QStringLiteral("LAST")); }));
    EXPECT_EQ(dispatched, (QStringList{QStringLiteral("CHAT:HELLO THERE"), QString(),
                                       QStringLiteral("RADIO\tLINE"), QStringLiteral("LAST")}));
    // A dropped line must not reach the operator's list either.
    for (const QString& line : receive.Rcv.items())
        EXPECT_FALSE(line.contains(QLatin1String("BACKDOOR"), Qt::CaseInsensitive)) << line.toStdString();
}

// Upper case stays within Latin-1: the line keeps its length and its bytes map back.
TEST_F(Link, receivedLinesAreUpperCasedWithinLatin1)
{
    QByteArray buffer;
    auto peer = linkedPeer(buffer);
    // E9, E0 and FE have capitals 20 hex lower, at C9, C0 and DE. The capitals of FF and B5 lie
    // outside Latin-1 and DF would grow into two letters, so these three stay as they are; F7 is a
    // division sign and has no case.
    peer->write("lat\xE9\xFF\xB5\xDF \xE0\xF7\xFE\n\r");
    ASSERT_TRUE(waitFor([&] { return !dispatched.isEmpty(); }));
    EXPECT_EQ(dispatched.first(), QString::fromLatin1("LAT\xC9\xFF\xB5\xDF \xC0\xF7\xDE"));
    EXPECT_EQ(dispatched.first().toLatin1(), QByteArray("LAT\xC9\xFF\xB5\xDF \xC0\xF7\xDE"));
}

TEST_F(Link, peerCloseResetsTheLink)
{
    // The boxes and the panel are filled by hand, so that the reset has something to clear.
    boxes.CurrentIP.setText(QStringLiteral("127.0.0.1"));
    QByteArray buffer;
    auto peer = linkedPeer(buffer);
    boxes.CallSign[0].setText(QStringLiteral("W1AW"));
    status.Panels[1].setCaption(QStringLiteral("CONNECTED TO:W1AW"));

    peer->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return boxes.CallSign[0].text().isEmpty(); }));
    EXPECT_EQ(status.Panels[1].caption(), QStringLiteral("WAITING..."));
    EXPECT_TRUE(boxes.IpAddr[0].text().isEmpty());
    EXPECT_TRUE(boxes.CurrentIP.text().isEmpty());
    // The notice belongs to a connection that the station itself closes; here the peer has already
    // gone.
    EXPECT_FALSE(shown(QStringLiteral("SYS:Disconnecting IPD Port")));
}

TEST_F(Link, resetClosesAnOpenConnectionWithItsNotice)
{
    QByteArray buffer;
    auto peer = linkedPeer(buffer);
    link->ResetBn.click();
    EXPECT_TRUE(shown(QStringLiteral("SYS:Disconnecting IPD Port")));
    EXPECT_TRUE(waitFor([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));

    // With the list emptied, any line found in it after the second click comes from that click.
    receive.Rcv.clear();
    link->ResetBn.click();
    EXPECT_EQ(receive.Rcv.listCount(), 0) << "a reset with nothing connected shows no notice";
}

TEST_F(Link, withNothingConnectedALineIsOnlyEchoedAndLaterReplaced)
{
    link->Send_Link_Message(QStringLiteral("CHAT:anyone"));
    EXPECT_TRUE(shown(QStringLiteral("SND:CHAT:anyone")));
    // The unsent line is kept as the pending one, but linking a peer sends the greeting, which
    // takes its place. The peer therefore never gets the chat line as a re-send.
    EXPECT_EQ(link->Resend_Message, QStringLiteral("CHAT:anyone"));

    QByteArray buffer;
    auto peer = linkedPeer(buffer);
    settle();
    buffer += peer->readAll();
    EXPECT_FALSE(buffer.contains("anyone"));
}

TEST_F(Link, packetLinesAreEchoedOnlyOnTheTextAndTncTabs)
{
    QByteArray buffer;
    auto peer = linkedPeer(buffer);
    struct Case {
        int tab;
        bool echoed;
    };
    // The tab decides about the echo alone: each line still reaches the peer. The fixture starts
    // on tab 11, so in the other tests a PKT: line is sent without an echo.
    for (Case c : {Case{0, true}, Case{3, true}, Case{1, false}, Case{11, false}}) {
        SndTab.setIndex(c.tab);
        receive.Rcv.clear();
        const QString line = QStringLiteral("PKT:tab %1").arg(c.tab);
        link->Send_Link_Message(line);
        EXPECT_EQ(shown(QStringLiteral("SND:") + line), c.echoed) << "tab " << c.tab;
        EXPECT_EQ(readLines(*peer, 1, buffer), QStringList{line}) << "sent whatever the tab";
    }
}

TEST_F(Link, listenerThatCannotBindSaysSoAndTheStationGoesOn)
{
    // Holds its port until the test ends, so the second link's bind to the same port has to fail.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    LinkConnections::Ports ports = link->ports();
    ports.listen = squatter.serverPort();
    LinkConnections second(boxes, state, receive, status, SndTab, ports);
    EXPECT_FALSE(second.Open_Listener());
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(second.Startup_Notices().size(), 1);
    EXPECT_TRUE(second.Startup_Notices().front().startsWith(
        QStringLiteral("SYS:Link listener not open on port %1").arg(ports.listen)));
}

TEST_F(Link, aCallerPortThatCannotBeBoundIsSaidAtStartUp)
{
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    LinkConnections::Ports ports = link->ports();
    ports.caller = squatter.serverPort();
    LinkConnections second(boxes, state, receive, status, SndTab, ports);
    // The notice comes from preparing the caller side, before any call is attempted, so a port in
    // use is known at start-up and not at the first call.
    second.Prepare_Caller();
    ASSERT_EQ(second.Startup_Notices().size(), 1);
    EXPECT_TRUE(second.Startup_Notices().front().startsWith(
        QStringLiteral("SYS:Link caller side cannot use port %1: ").arg(ports.caller)));
    EXPECT_TRUE(link->Startup_Notices().isEmpty()) << "a free caller port says nothing";
}

// The peer closes its sending half and reads until the station has closed too: what
// the station sent before it saw the close has then arrived (TCP keeps the order), and
// every line the peer sent has been handled.
QByteArray closeAndReadToTheEnd(QTcpSocket& peer)
{
    QByteArray got;
    // shutdown works on the socket beneath Qt, so bytes still in QTcpSocket's own buffer have to
    // go out first or they could no longer be sent. A wait that fails ends the loop.
    while (peer.bytesToWrite() > 0 && peer.waitForBytesWritten(5000)) {
    }
    // disconnectFromHost would give up the receiving side as well; SHUT_WR ends only the sending
    // half, so the station's last bytes can still be read.
    EXPECT_EQ(::shutdown(int(peer.socketDescriptor()), SHUT_WR), 0);
    EXPECT_TRUE(waitFor([&] {
        got += peer.readAll();
        return peer.state() == QAbstractSocket::UnconnectedState;
    }));
    // Picks up bytes that came in together with the close, after the last read inside the wait.
    return got + peer.readAll();
}

TEST_F(Link, whileACallerIsServedTheListenerHearsOnlyThatCallersHost)
{
    struct Case {
        QString served; // the caller's address, empty: no caller
        QString from;   // the listener peer's address
        bool heard;
    };
    for (const Case& c : {Case{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"), false},
                          Case{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"), true},
                          Case{QString(), QStringLiteral("127.0.0.2"), true}}) {
        SCOPED_TRACE("served " + c.served.toStdString() + ", peer " + c.from.toStdString());
        QTcpServer caller;
        ASSERT_TRUE(caller.listen(QHostAddress::LocalHost, 0));
        // Builds a new link in each round, so no connection or pending line is carried over from
        // the case before.
        callTo(caller, true);
        dispatched.clear();
        // Declared after the server on purpose: nextPendingConnection returns a child of the
        // server, and destruction in reverse order frees the socket before its parent would delete
        // it.
        std::unique_ptr<QTcpSocket> callerPeer;
        QByteArray fromCaller;
        boxes.CurrentIP.setText(c.served);
        if (!c.served.isEmpty()) {
            ASSERT_TRUE(link->Connect_Caller(c.served));
            ASSERT_TRUE(waitFor([&] { return caller.hasPendingConnections(); }));
            callerPeer.reset(caller.nextPendingConnection());
            readLines(*callerPeer, 2, fromCaller);
            // A line of the served call stays pending after it went out.
            link->Send_Link_Message(QStringLiteral("CHAT:for the caller only"));
            EXPECT_EQ(readLines(*callerPeer, 1, fromCaller).value(0),
                      QStringLiteral("CHAT:for the caller only"));
            ASSERT_EQ(link->Resend_Message, QStringLiteral("CHAT:for the caller only"));
        }
        // Not linkedPeer: a peer from another host gets no greeting, and waiting for one would
        // fail the test.
        auto listenerPeer = connectPeer(c.from);
        ASSERT_TRUE(waitFor([&] { return link->IPD.isConnected(1); }));
        listenerPeer->write("CHAT:from the listener\n\rCALLSIGN:nobody\n\r");
        if (c.heard) {
            EXPECT_TRUE(waitFor([&] { return dispatched.contains(QStringLiteral("CALLSIGN:NOBODY")); }));
            continue;
        }
        // It is not linked: none of its lines is heard, the shown address stays the
        // caller's, no line of the served call (the pending re-send among them) goes to
        // it, and its close leaves the served call alone.
        EXPECT_TRUE(closeAndReadToTheEnd(*listenerPeer).isEmpty());
        EXPECT_TRUE(dispatched.isEmpty()) << dispatched.join(u'|').toStdString();
        EXPECT_FALSE(shown(QStringLiteral("SYS:[IPD-Resending]CHAT:for the caller only")));
        EXPECT_EQ(boxes.IpAddr[0].text(), c.served);
        EXPECT_TRUE(link->IPP.isConnected());
        EXPECT_EQ(boxes.CurrentIP.text(), c.served);
        // The served caller is still heard.
        callerPeer->write("CHAT:from the caller\n\r");
        EXPECT_TRUE(waitFor([&] { return dispatched.contains(QStringLiteral("CHAT:FROM THE CALLER")); }));
    }
}

// While the caller side is not up (its connect waits, or failed), the listener stands
// for the served caller only when its peer comes from the caller's host, however the
// voice program spells that host's address: received lines and sent ones alike.
TEST_F(Link, theServedCallersHostIsKnownInEverySpellingBothWays)
{
    LinkConnections::Ports ports = link->ports();
    ports.address.clear(); // every address, IPv4 and IPv6
    link = std::make_unique<LinkConnections>(boxes, state, receive, status, SndTab, ports);
    hookUp();
    ASSERT_TRUE(link->Open_Listener());
    // Tries to listen on ::1 to learn whether this machine has an IPv6 loopback.
    const bool ipv6 = QTcpServer().listen(QHostAddress::LocalHostIPv6, 0);

    struct Case {
        QString served; // the address the voice program reports; empty: no caller
        QString from;   // the listener peer's address
        bool caller;
    };
    const Case cases[] = {
        {QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.2"), true},
        {QStringLiteral("::ffff:127.0.0.2"), QStringLiteral("127.0.0.2"), true},
        {QStringLiteral("::FFFF:7F00:2"), QStringLiteral("127.0.0.2"), true},
        {QStringLiteral("0:0:0:0:0:0:0:1"), QStringLiteral("::1"), true},
        {QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3"), false},
        {QStringLiteral("::ffff:127.0.0.2"), QStringLiteral("127.0.0.3"), false},
        {QStringLiteral("::2"), QStringLiteral("::1"), false},
        {QStringLiteral("127.0.0.1"), QStringLiteral("::1"), false},
        {QStringLiteral("caller.invalid"), QStringLiteral("127.0.0.2"), false},
        {QString(), QStringLiteral("127.0.0.3"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("served " + c.served.toStdString() + ", peer " + c.from.toStdString());
        const bool fromIpv6 = c.from.contains(u':');
        if (fromIpv6 && !ipv6) {
            // A machine without IPv6 fails here instead of passing with the ::1 cases silently
            // left out.
            ADD_FAILURE() << "no IPv6 loopback here";
            continue;
        }
        // One link serves all the cases, so connections, shown lines and the pending message of
        // the last round are cleared before the next.
        link->Reset_Link();
        dispatched.clear();
        receive.Rcv.clear();
        link->Resend_Message.clear();
        boxes.CurrentIP.setText(c.served);

        auto peer = std::make_unique<QTcpSocket>();
        ASSERT_TRUE(peer->bind(QHostAddress(c.from)));
        peer->connectToHost(fromIpv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost,
                            link->IPD.boundPort());
        ASSERT_TRUE(peer->waitForConnected(5000));
        ASSERT_TRUE(waitFor([&] { return link->IPD.isConnected(1); }));
        QByteArray got;
        // Only the served caller's peer is greeted, so only there is a greeting waited for.
        if (c.caller)
            readLines(*peer, 2, got);
        // Sent: a line of the served call (a TNC's packet, say); received: the peer's.
        const QString line = QStringLiteral("PKT:for the caller only");
        link->Send_Link_Message(line);
        peer->write("CHAT:from the peer\n\r");
        got += closeAndReadToTheEnd(*peer);

        EXPECT_EQ(dispatched.contains(QStringLiteral("CHAT:FROM THE PEER")), c.caller)
            << dispatched.join(u'|').toStdString();
        EXPECT_EQ(got.contains(line.toLatin1() + "\n\r"), c.caller) << got.toStdString();
        if (!c.caller) {
            EXPECT_TRUE(got.isEmpty()) << got.toStdString();
            // Nothing went out: the line stays pending, as with no link up.
            EXPECT_EQ(link->Resend_Message, line);
            EXPECT_TRUE(boxes.IpAddr[0].text().isEmpty());
        }
    }
}

// 1000 long chat lines numbered from next on, sent without an event pass between: the
// send queue fills and refuses the rest. The last line sent.
QString flood(LinkConnections& link, int& next)
{
    const QString filler(200, QLatin1Char('x'));
    const int first = next;
    // next belongs to the caller and keeps counting, so lines of different floods cannot be
    // mistaken for each other: the first flood sends 0 to 999, the second 1000 to 1999. It ends
    // one past the last number sent, hence next - 1 below.
    for (; next < first + 1000; ++next)
        link.Send_Link_Message(QStringLiteral("CHAT:%1 ").arg(next) + filler);
    return QStringLiteral("CHAT:%1 ").arg(next - 1) + filler;
}

TEST_F(Link, eachBurstOfSendsRefusedByTheFullQueueIsLoggedOnceWithItsCount)
{
    QByteArray buffer;
    auto peer = linkedPeer(buffer);
    int next = 0;
    for (int burst = 1; burst <= 2; ++burst) {
        SCOPED_TRACE(burst);
        receive.Rcv.clear();
        const QString last = flood(*link, next);
        // Once the queue has drained, the re-send repeats the last line.
        ASSERT_TRUE(waitFor([&] {
            buffer += peer->readAll();
            return buffer.contains((last + QStringLiteral("\n\r")).toLatin1()) && errors.size() == burst;
        }));
        // Takes out all complete lines, which also leaves the buffer empty for the count of the
        // next burst.
        QStringList lines = readLines(*peer, int(buffer.count("\n\r")), buffer);
        ASSERT_EQ(lines.takeLast(), last);
        // The re-sent last line is already taken off. If 300 lines arrived, 299 of them came
        // through the queue and 701 were refused; the re-send does not lower the logged count.
        const int refused = 1000 - int(lines.size());
        ASSERT_GT(refused, 0) << "the queue took every line";
        EXPECT_EQ(errors.value(burst - 1),
                  QStringLiteral("Link: Send queue full, lines not sent: %1").arg(refused));
    }
    // Gives a surplus entry time to appear before the total is checked.
    settle();
    EXPECT_EQ(errors.size(), 2);
}

// A flood whose queue drains for a moment between two refusals is one burst: the
// entry comes once the queue has stayed drained, with the count of both.
TEST_F(Link, refusalsCloseTogetherAreOneBurstThoughTheQueueDrainedBetween)
{
    QByteArray buffer;
    auto peer = linkedPeer(buffer);
    int next = 0;
    int refused = 0;
    for (int part = 1; part <= 2; ++part) {
        SCOPED_TRACE(part);
        const QString last = flood(*link, next);
        // Waits for the last line only, not for a log entry, so the second flood starts while the
        // quiet time of the first is still running.
        ASSERT_TRUE(waitFor([&] {
            buffer += peer->readAll();
            return buffer.endsWith((last + QStringLiteral("\n\r")).toLatin1());
        }));
        const int lines = int(buffer.count("\n\r"));
        buffer.clear();
        // The re-send of the last line comes on top of what the queue took.
        refused += 1000 - (lines - 1);
        // An entry at this point would mean that the drained queue alone had ended the burst.
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    }
    ASSERT_GT(refused, 0) << "the queue took every line";
    ASSERT_TRUE(waitFor([&] { return !errors.isEmpty(); }));
    // Longer than the quiet time, so a second entry for the same burst would have been logged by
    // now; the whole list is then compared, not just its first entry.
    settle(LinkConnections::RefusedQuietMs + 200);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Link: Send queue full, lines not sent: %1").arg(refused)});
}

} // namespace
