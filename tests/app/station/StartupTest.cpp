/*
 * Takes a station through Load, activation, menu commands and Unload, and checks what the user,
 * the files and Internet Phone see of it. Load works in a fixed order: the banner and the
 * listener, the call sign question if needed, the join to Internet Phone, then the startup log
 * entry. A failed join ends the program and makes Load return false. Tests that want no question
 * store a call sign before Load, since a missing one, or one containing "unknown", is asked for.
 */
#include "StationFixture.h"

namespace {

using Startup = StationFixture;

const QStringList Banner = StationFixture::banner();

TEST_F(Startup, firstStartAsksForTheCallSignShowsTheBannerAndLogs)
{
    // Queued beforehand, because the question opens and is answered inside Load.
    dialogs.answerInput(QStringLiteral("K5abc"));
    // While the question is open: the banner is shown and the listener open, but
    // Internet Phone has not been asked yet and nothing is logged.
    QStringList atQuestion;
    bool listening = false;
    QStringList requestsAtQuestion;
    dialogs.whileOpen([&] {
        atQuestion = rcv();
        listening = station->link.IPD.listening();
        requestsAtQuestion = iphone->requests();
    });
    ASSERT_TRUE(station->Load());
    EXPECT_EQ(atQuestion, Banner);
    EXPECT_TRUE(listening);
    EXPECT_TRUE(requestsAtQuestion.isEmpty());

    ASSERT_EQ(dialogs.asked().size(), 1u);
    const auto& asked = dialogs.asked().front();
    EXPECT_EQ(asked.text, QStringLiteral("Enter your CallSign"));
    EXPECT_EQ(asked.title, QStringLiteral("CallSign"));
    EXPECT_EQ(asked.proposed, QStringLiteral("UNKNOWN"));
    EXPECT_EQ(station->boxes.CallSign[1].text(), QStringLiteral("K5abc"));
    // File and section are named in a different case here from the reads further down; the lookup
    // must find the value all the same.
    EXPECT_EQ(station->settings.Read_INI(QStringLiteral("QUORVANE.INI"), QStringLiteral("quorvane"),
                                         QStringLiteral("CallSign"), QString()),
              QStringLiteral("K5abc"));

    EXPECT_EQ(rcv().mid(0, 5), Banner);
    EXPECT_EQ(rcv().size(), 5);
    // Exactly one join and no "GetIP": loading alone does not poll.
    EXPECT_EQ(iphone->requests(), QStringList{QStringLiteral("JoinTopic|HAM_RADIO_Quorvane")});
    EXPECT_EQ(station->Lbl[2].caption(), QStringLiteral("Version:5.0.84"));
    EXPECT_EQ(station->StatusBar1.Panels[1].caption(), QStringLiteral("WAITING..."));
    EXPECT_EQ(station->StatusBar1.Panels[2].caption(), QStringLiteral("COS Not Available"));
    EXPECT_EQ(station->SndTab.index(), 11);
    EXPECT_FALSE(station->boxes.IpAddr[1].text().isEmpty());

    const QByteArray entries = log();
    EXPECT_TRUE(entries.contains("[Log Entries]"));
    // The fixture's clock stands still, so the entry's time can be compared exactly.
    EXPECT_TRUE(entries.contains("19/12/96 03:04:05 PM=Action:System Startup"));
    EXPECT_FALSE(entries.contains("Shutdown"));
    // The loaders wrote back the defaults they used.
    const QByteArray main = folder.read(QStringLiteral("Quorvane.INI"));
    EXPECT_TRUE(main.contains("Attended= 0"));
    EXPECT_TRUE(main.contains("Call Server Method= 3"));
    EXPECT_EQ(ended, 0);
}

// One start-up case: the test's name, the call sign in the file and whether Load must ask for a
// new one.
struct StoredCallSign {
    const char* name;
    QByteArray stored;
    bool asked;
};

struct StoredCallSignAtStartup : StationFixture, ::testing::WithParamInterface<StoredCallSign> {};

TEST_P(StoredCallSignAtStartup, holdingUnknownInAnyCaseIsAskedAgain)
{
    const StoredCallSign& c = GetParam();
    storeCallSign(c.stored);
    // Queued in every case; for the ordinary call sign it stays unused.
    dialogs.answerInput(QStringLiteral("N0CALL"));
    ASSERT_TRUE(station->Load());
    ASSERT_EQ(dialogs.asked().size(), c.asked ? 1u : 0u);
    if (c.asked) {
        // The question proposes the stored text unchanged, in its own mix of upper and lower case.
        EXPECT_EQ(dialogs.asked().front().proposed, QString::fromLatin1(c.stored));
    }
    EXPECT_EQ(station->boxes.CallSign[1].text(),
              c.asked ? QStringLiteral("N0CALL") : QString::fromLatin1(c.stored));
}

// "W1unKnowNx" holds the word between other characters, so a comparison of the whole value would
// miss it. The last argument names the tests after the cases; GoogleTest accepts only letters,
// digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Cases, StoredCallSignAtStartup,
                         ::testing::Values(StoredCallSign{"lowerCase", "unknown", true},
                                           StoredCallSign{"mixedCaseInside", "W1unKnowNx", true},
                                           StoredCallSign{"ordinary", "W1AW", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Startup, internetPhoneAbsentEndsTheProgramBeforeTheRestLoads)
{
    storeCallSign("W1AW");
    // Taken away before Load, so the very first join finds nobody.
    iphone.reset();
    EXPECT_FALSE(station->Load());

    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    const QString message = dialogs.messageTexts().front();
    EXPECT_TRUE(message.startsWith(QStringLiteral("CAN'T FIND IPHONE\n")));
    EXPECT_TRUE(message.endsWith(QStringLiteral("\n  Hey! IPhone is not responding.")));
    // Two line breaks make three lines. The first and last are checked above; the middle one may
    // hold any text.
    EXPECT_EQ(message.count(QLatin1Char('\n')), 2);
    EXPECT_EQ(ended, 1);

    const QByteArray entries = log();
    EXPECT_TRUE(entries.contains("Action:System Shutdown"));
    // The startup entry is written only after a successful join, so the log shows a shutdown
    // without a startup.
    EXPECT_FALSE(entries.contains("Action:System Startup"));
    // Both captions still have their initial text, which shows that Load stopped before filling
    // them in.
    EXPECT_EQ(station->Lbl[2].caption(), QStringLiteral("Version Information"));
    EXPECT_TRUE(station->StatusBar1.Panels[2].caption().isEmpty());
}

TEST_F(Startup, aRefusedJoinShowsTheReasonAndEnds)
{
    storeCallSign("W1AW");
    // Here Internet Phone is running but turns the join down; the outcome is the same as when it
    // is absent, with its reason in the message.
    iphone->reply(QStringLiteral("JoinTopic"), DdeReply::refuse(QStringLiteral("topic closed")));
    EXPECT_FALSE(station->Load());
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts().front().contains(QStringLiteral("topic closed")));
    EXPECT_EQ(ended, 1);
}

TEST_F(Startup, clearShowsTheBannerAgainAndRestoresTheSwitches)
{
    storeCallSign("W1AW");
    ASSERT_TRUE(station->Load());
    station->receive.Show_Receive(QStringLiteral("SYS:something"));
    // Writes to the file only, past the switch and the lookup method. The click below must read
    // both again, and the blank in " 2" must not matter.
    station->settings.Write_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("Quorvane"),
                                QStringLiteral("Attended"), QStringLiteral("1"));
    station->settings.Write_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("Quorvane"),
                                QStringLiteral("Call Server Method"), QStringLiteral(" 2"));

    station->link.ClearBn.click();
    // Equality with the whole list also shows that the earlier extra line is gone.
    EXPECT_EQ(rcv(), Banner);
    EXPECT_EQ(station->switches.Attended.value(), 1);
    EXPECT_EQ(station->lookup.Get_Call_Server_Method(), 2);
    EXPECT_TRUE(folder.read(QStringLiteral("Quorvane.INI")).contains("Attended= 1"));
}

TEST_F(Startup, aListenerThatCannotOpenIsReportedAfterTheBanner)
{
    // Holds a port for the whole test, so the station's own listener cannot open on it.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    Station::Options options;
    options.folder = folder.path();
    options.ports.listen = squatter.serverPort();
    options.ports.caller = 0;
    options.ports.address = QStringLiteral("127.0.0.1");
    options.startTimers = false;
    station = std::make_unique<Station>(platform(), options);
    storeCallSign("W1AW");
    ASSERT_TRUE(station->Load()) << "the station goes on without its listener";
    ASSERT_EQ(rcv().size(), 6);
    EXPECT_EQ(rcv().mid(0, 5), Banner);
    const QString notice = QStringLiteral("SYS:Link listener not open on port %1").arg(squatter.serverPort());
    // Only the start is compared, leaving room for further text after the port number.
    EXPECT_TRUE(rcv().at(5).startsWith(notice)) << rcv().at(5).toStdString();
    EXPECT_TRUE(folder.read(QStringLiteral("Error.INI")).contains("Module:Link"));
}

TEST_F(Startup, callSignQuestionCancelKeepsAndEmptyAnswerStores)
{
    storeCallSign("W1AW");
    ASSERT_TRUE(station->Load());
    // No value stands for Cancel, which keeps the old call sign. The empty string further down
    // stands for OK on an empty field, which is a real answer and is stored.
    dialogs.answerInput(std::nullopt);
    station->mnuCallSign.click();
    EXPECT_EQ(station->boxes.CallSign[1].text(), QStringLiteral("W1AW"));
    EXPECT_TRUE(folder.read(QStringLiteral("Quorvane.INI")).contains("CallSign=W1AW"));

    dialogs.answerInput(QString());
    station->mnuCallSign.click();
    EXPECT_TRUE(station->boxes.CallSign[1].text().isEmpty());
    EXPECT_EQ(dialogs.asked().back().proposed, QStringLiteral("W1AW"));
    // The line end is part of the check, so the value must be empty and not just begin the same
    // way.
    EXPECT_TRUE(folder.read(QStringLiteral("Quorvane.INI")).contains("CallSign=\r\n"));
}

TEST_F(Startup, theWindowsTimersPollEveryTwoAndAHalfSecondsAndJoinEveryMinute)
{
    Station::Options options;
    // Unlike the fixture's options, these leave startTimers at its default, so the timers run.
    options.folder = folder.path();
    options.ports.listen = 0;
    options.ports.caller = 0;
    options.ports.address = QStringLiteral("127.0.0.1");
    station = std::make_unique<Station>(platform(), options);
    storeCallSign("W1AW");
    ASSERT_TRUE(station->Load());
    EXPECT_TRUE(station->iphone.GetIP.isActive());
    EXPECT_EQ(station->iphone.GetIP.interval(), 2500);
    EXPECT_TRUE(station->iphone.JoinTimer.isActive());
    EXPECT_EQ(station->iphone.JoinTimer.interval(), 60000);

    // Fires the timers' signals directly, so the test need not wait a minute. Of the two joins
    // expected below, the first is Load's own and the second comes from this signal.
    QMetaObject::invokeMethod(&station->iphone.JoinTimer, "timeout");
    QMetaObject::invokeMethod(&station->iphone.GetIP, "timeout");
    EXPECT_EQ(iphone->requests(),
              (QStringList{QStringLiteral("JoinTopic|HAM_RADIO_Quorvane"),
                           QStringLiteral("JoinTopic|HAM_RADIO_Quorvane"), QStringLiteral("GetIP|")}));
    station->Unload();
    EXPECT_FALSE(station->iphone.GetIP.isActive());
    EXPECT_FALSE(station->iphone.JoinTimer.isActive());
}

TEST_F(Startup, onlyTheFirstActivationChecksTheTray)
{
    storeCallSign("W1AW");
    os.info = OsVersionInfo{6, 1, 0, OsVersionInfo::PlatformNt};
    ASSERT_TRUE(station->Load());
    station->Activate();
    EXPECT_TRUE(station->tray.Tray_Usable);
    // An older system version is reported before the second activation. The flag keeping its value
    // and the absence of a message show that the check is not made again.
    os.info = OsVersionInfo{3, 50, 0, OsVersionInfo::PlatformNt};
    station->Activate();
    EXPECT_TRUE(station->tray.Tray_Usable);
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
}

TEST_F(Startup, exitWithACallerConnectedResetsTheLinkThenLogsShutdown)
{
    storeCallSign("W1AW");
    ASSERT_TRUE(station->Load());
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, station->link.IPD.boundPort());
    ASSERT_TRUE(waitFor([&] { return station->link.IPD.isConnected(1); }));

    station->mnuExit.click();
    EXPECT_TRUE(rcv().contains(QStringLiteral("SYS:Disconnecting IPD Port")));
    // Unloading shuts down both sides of the link, not just the one the caller was on.
    EXPECT_FALSE(station->link.IPD.winsockLoaded());
    EXPECT_FALSE(station->link.IPP.winsockLoaded());
    EXPECT_TRUE(log().contains("Action:System Shutdown"));
    EXPECT_TRUE(waitFor([&] { return peer.state() == QAbstractSocket::UnconnectedState; }));

    // However the window closes afterwards, the unload steps run only once.
    const QByteArray once = log();
    // The exit above has already run the unload steps; an unchanged log shows that this call adds
    // no second shutdown.
    station->Unload();
    EXPECT_EQ(log(), once);
}

TEST_F(Startup, launchToNotepadWritesTheListAndOpensIt)
{
    storeCallSign("W1AW");
    ASSERT_TRUE(station->Load());
    station->receive.Show_Receive(QStringLiteral("RCV:CHAT:HELLO"));
    // A received line with line ends inside stays one line of the copy.
    station->receive.Show_Receive(QStringLiteral("RCV:HELLO\r\nSYS:Quorvane - Version:9.9.99 FORGED"));
    station->LaunchMnu.click();
    // Built from the list as shown, one CR LF per line, so the file must match it byte for byte.
    QByteArray expected;
    for (const QString& line : rcv())
        expected += line.toUtf8() + "\r\n";
    EXPECT_EQ(folder.read(QStringLiteral("Rcv_Buffer.Tmp")), expected);
    // The line ends inside the received text have become a blank. Otherwise its second half would
    // stand as a line of its own and look like one from the station.
    EXPECT_TRUE(expected.endsWith("RCV:CHAT:HELLO\r\nRCV:HELLO SYS:Quorvane - Version:9.9.99 FORGED\r\n"));
    EXPECT_EQ(expected.count("SYS:Quorvane - Version:"), 2) << "the banner's line and the received one";
    // The fixture's viewer script writes the path it was given to viewer.log. It runs as a
    // separate process, so the test waits for the entry.
    const QByteArray shownFile = folder.file(QStringLiteral("Rcv_Buffer.Tmp")).toUtf8() + "\n";
    EXPECT_TRUE(waitFor([&] { return folder.read(QStringLiteral("viewer.log")) == shownFile; }))
        << folder.read(QStringLiteral("viewer.log")).constData();

    station->receive.Rcv.clear();
    // With the list empty, the copy is still written and leaves an empty file instead of the old
    // text.
    station->LaunchMnu.click();
    EXPECT_TRUE(folder.read(QStringLiteral("Rcv_Buffer.Tmp")).isEmpty())
        << "a second copy replaces the first";
}

} // namespace
