/*
 * Drives the station's dealings with a scripted Internet Phone: polling for a caller, connecting
 * to that caller, answering and hanging up. In the polling tests a reply to "GetIP" is set and the
 * poll handler is run by hand, because the timers are off. The reply ends up in the address box, a
 * new address makes the caller side connect, and an empty reply clears the address and resets the
 * link. A listener on loopback stands at the other end, so the connects are real TCP connects.
 */
#include "StationFixture.h"

namespace {

// A station whose caller side calls a test listener instead of port 163.
struct Phone : StationFixture {
    QTcpServer callerPeer;

    void SetUp() override
    {
        // The station built by the base is replaced below, because the remote port is known only
        // once the listener has been given one.
        StationFixture::SetUp();
        ASSERT_TRUE(callerPeer.listen(QHostAddress::LocalHost, 0));
        Station::Options options;
        options.folder = folder.path();
        options.ports.listen = 0;
        options.ports.caller = 0;
        options.ports.remote = callerPeer.serverPort();
        options.ports.address = QStringLiteral("127.0.0.1");
        options.startTimers = false;
        station = std::make_unique<Station>(platform(), options);
        // The hook belongs to the station object, so the replacement needs its own.
        station->endProgram = [this] { ++ended; };
        // Must come before Load, which would otherwise stop to ask for a call sign.
        storeCallSign("W1AW");
        ASSERT_TRUE(station->Load());
    }

    // Sets what "GetIP" will answer, then runs one poll directly. For a new address the call comes
    // back only when the connect wait has ended, so callers can check the result at once.
    void poll(const QString& reply)
    {
        iphone->reply(QStringLiteral("GetIP"), DdeReply::accept(reply));
        station->iphone.GetIP_Timer();
    }
};

TEST_F(Phone, pollReplyGivesTheCallersAddress)
{
    struct Case {
        QString reply;
        QString currentIP;
    };
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("   12345   "), QString()}, // five characters: no caller
        {QStringLiteral("127.0.0.1,stand-in"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("  127.0.0.1  "), QStringLiteral("127.0.0.1")},   // no comma: the whole, trimmed
        {QStringLiteral(" 127.0.0.1 ,x"), QStringLiteral(" 127.0.0.1 ")}, // before the comma, untrimmed
    };
    for (const Case& c : cases) {
        // Emptied before each case: the third and fourth expect the same address, so one left over
        // from the third would let the fourth pass without its reply being read.
        station->boxes.CurrentIP.setText(QString());
        poll(c.reply);
        EXPECT_EQ(station->boxes.CurrentIP.text(), c.currentIP) << c.reply.toStdString();
        EXPECT_FALSE(station->state.Connect_Pending);
    }
}

TEST_F(Phone, aNewCallerIsCalledFromTheCallerSide)
{
    poll(QStringLiteral("127.0.0.1,stand-in"));
    EXPECT_TRUE(rcv().contains(QStringLiteral("SYS:[A caller is attempting connection from [127.0.0.1]")));
    // The connect wait returned once the caller side was up.
    EXPECT_TRUE(station->link.IPP.isConnected());
    EXPECT_FALSE(station->state.Connect_Pending);
    // The connect wait passes events instead of blocking; at least one pass was counted.
    EXPECT_GT(events.count(), 0);
    ASSERT_TRUE(waitFor([&] { return callerPeer.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(callerPeer.nextPendingConnection());
    // Bytes may already be buffered; if not, the short wait gives the accepted socket 10 ms to
    // read them.
    ASSERT_TRUE(waitFor([&] { return peer->bytesAvailable() > 0 || peer->waitForReadyRead(10); }));

    // Same address again, or another one while this caller is served: nothing changes.
    const int lines = int(rcv().size());
    poll(QStringLiteral("127.0.0.1,stand-in"));
    poll(QStringLiteral("127.0.0.9,stand-in"));
    EXPECT_EQ(station->boxes.CurrentIP.text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(rcv().size(), lines);

    // The caller is gone: the address clears and the link is reset.
    poll(QString());
    EXPECT_TRUE(rcv().contains(QStringLiteral("SYS:[No Active Caller]")));
    EXPECT_TRUE(rcv().contains(QStringLiteral("SYS:Disconnecting IPP Port")));
    EXPECT_EQ(station->StatusBar1.Panels[1].caption(), QStringLiteral("WAITING..."));

    // Now the waiting caller is taken.
    poll(QStringLiteral("127.0.0.9,stand-in"));
    EXPECT_EQ(station->boxes.CurrentIP.text(), QStringLiteral("127.0.0.9"));
}

TEST_F(Phone, pollIsSkippedWhileAConnectIsPending)
{
    // Set by hand to stand for a connect still in progress.
    station->state.Connect_Pending = true;
    const int before = int(iphone->requests().size());
    poll(QStringLiteral("127.0.0.1,stand-in"));
    // An unchanged count shows that the poll left before asking Internet Phone, not merely that it
    // ignored the answer.
    EXPECT_EQ(iphone->requests().size(), before);
    EXPECT_TRUE(station->boxes.CurrentIP.text().isEmpty());
}

TEST_F(Phone, resetDuringTheConnectWaitEndsTheWaitAndTheConnect)
{
    // "&Reset" comes inside the wait, before the connect has completed.
    events.onPass([this](long n) {
        // Clicks at the first pass only, while the poll below is still inside its connect wait.
        if (n == 1)
            station->link.ResetBn.click();
    });
    poll(QStringLiteral("127.0.0.1,stand-in"));
    EXPECT_FALSE(station->state.Connect_Pending);
    EXPECT_TRUE(station->boxes.CurrentIP.text().isEmpty());
    EXPECT_TRUE(rcv().contains(QStringLiteral("SYS:[No Active Caller]")));

    // The connect to the old caller was cancelled: no link comes up behind the reset.
    settle();
    EXPECT_FALSE(station->link.IPP.isConnected());
    EXPECT_FALSE(rcv().contains(QStringLiteral("SND:CALLSIGN:W1AW")));
    // Whether the TCP connect reached the listener before the cancel is a matter of timing, so
    // both outcomes are accepted. If it did, the connection must be closed. It is read only after
    // the close, when no more bytes can arrive, and must have carried nothing.
    if (callerPeer.hasPendingConnections()) {
        std::unique_ptr<QTcpSocket> peer(callerPeer.nextPendingConnection());
        EXPECT_TRUE(waitFor([&] { return peer->state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_TRUE(peer->readAll().isEmpty());
    }
}

TEST_F(Phone, internetPhoneGoneDuringAPollEndsTheProgramOnce)
{
    // With the server gone, the two polls and the join that follow all fail. Together they may
    // show one message and end the program once.
    iphone.reset();
    station->iphone.GetIP_Timer();
    station->iphone.GetIP_Timer();
    station->iphone.Join_IPhone_Topic();
    EXPECT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(log().contains("Action:System Shutdown"));
    EXPECT_FALSE(station->iphone.GetIP.isActive());
}

TEST_F(Phone, answerOnlyWhileReceiveCallsIsTicked)
{
    station->boxes.CallSign[0].setText(QStringLiteral("N0CALL"));
    station->boxes.IpAddr[0].setText(QStringLiteral("127.0.0.9"));
    station->iphone.Answer_IPhone();
    // With the switch off, the request is not sent at all, and the list stays silent too.
    EXPECT_FALSE(iphone->requests().contains(QStringLiteral("Connect|")));
    EXPECT_FALSE(rcv().contains(QStringLiteral("SYS:[Answering IPhone]")));

    station->switches.Receive_Mode.setValue(1);
    // Setting the switch stores it at once; the number is written with a blank in front.
    EXPECT_TRUE(folder.read(QStringLiteral("Quorvane.INI")).contains("Receiver= 1"));
    station->iphone.Answer_IPhone();
    EXPECT_TRUE(iphone->requests().contains(QStringLiteral("Connect|")));
    EXPECT_TRUE(rcv().contains(QStringLiteral("SYS:[Answering IPhone]")));
    EXPECT_TRUE(rcv().contains(QStringLiteral("SYS:[IPhone Call Answered]")));
    EXPECT_TRUE(log().contains("=Action:Answer User:N0CALL 127.0.0.9"));
}

TEST_F(Phone, hangUpTellsInternetPhoneAndLeavesTheLink)
{
    station->iphone.HangBn.click();
    EXPECT_TRUE(iphone->requests().contains(QStringLiteral("Disconnect|")));
    const QStringList lines = rcv();
    const auto hanging = lines.indexOf(QStringLiteral("SYS:[Hanging Up IPhone]"));
    // Without this stop, a missing line would give -1, and the check below would look at the first
    // line of the list instead.
    ASSERT_GE(hanging, 0);
    EXPECT_EQ(lines.value(hanging + 1), QStringLiteral("SYS:[IPhone Caller Disconnected]"));
}

} // namespace
