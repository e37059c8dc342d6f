#include "ports/PortsFixture.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// The TNC on COM1 and the radio on COM2, both open.
struct DataPath : PortsFixture {
    void SetUp() override
    {
        // The settings have to be stored before the two loads, which take the port and the enabled
        // state from them.
        PortsFixture::SetUp();
        store(QStringLiteral("TNC.INI"), "TNC", "PORT=COMM 1\r\nENABLED= 1\r\n");
        store(QStringLiteral("Radio.INI"), "RADIO", "PORT=COMM 2\r\nENABLED= 1\r\n");
        ports->TNC_Load();
        ports->RAD_Load();
        ASSERT_TRUE(ports->TNC_Com.portOpen());
        ASSERT_TRUE(ports->RAD_Com.portOpen());
    }

    // Feeds the TNC and reads it as the poll does, until the device has taken it all.
    void tnc(const QByteArray& bytes)
    {
        com1.send(bytes);
        EXPECT_TRUE(waitFor([&] { return ports->TNC_Com.inBufferCount() >= bytes.size(); }, 5000));
        ports->TNC_Receive();
    }
};

// Each element of the reads is fed and received separately, so a case can split a line between two
// reads.
struct CutCase {
    const char* name;
    std::vector<QByteArray> reads;
    QStringList lines;
    QString rest;
};

class Cutting : public DataPath, public ::testing::WithParamInterface<CutCase> {};

TEST_P(Cutting, tncLinesGoToTheLinkAsPacketLines)
{
    const CutCase& c = GetParam();
    for (const QByteArray& read : c.reads)
        tnc(read);
    EXPECT_EQ(linked, c.lines);
    EXPECT_EQ(ports->TNC_Path.Buffer, c.rest);
}

// LF turns into a blank and CR ends the line, whose outer blanks are then removed: in
// "A\r\nB\n\rC\r" the second line is " B " and arrives as B. The rest is trimmed only when a line
// was cut before it, so "ABC\r  DE " leaves "DE", but "one\ntwo\n" leaves "one two " with its last
// blank. Tabs are not trimmed.
const CutCase cuts[] = {
    {"crLfThenMore", {"ABC\r\nDE"}, {"PKT:ABC"}, "DE"},
    {"unfinishedLineCompleted", {"ABC\r\nDE", "F\r"}, {"PKT:ABC", "PKT:DEF"}, ""},
    {"eachLineEnd", {"A\r\nB\n\rC\r"}, {"PKT:A", "PKT:B", "PKT:C"}, ""},
    {"lfAloneEndsNoLine", {"one\ntwo\n"}, {}, "one two "},
    {"lfsBecomeBlanks", {"one\ntwo\n", "\r"}, {"PKT:one two"}, ""},
    {"twoCrs", {"X\r\r"}, {"PKT:X", "PKT:"}, ""},
    {"blankLine", {"   \r"}, {"PKT:"}, ""},
    {"restLosesItsBlanks", {"ABC\rDE ", "F\r"}, {"PKT:ABC", "PKT:DEF"}, ""},
    {"restTrimmed", {"ABC\r  DE "}, {"PKT:ABC"}, "DE"},
    {"tabsStay", {"\tA \r"}, {"PKT:\tA"}, ""},
};
// GoogleTest builds test names from these, so they must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(DataPath, Cutting, ::testing::ValuesIn(cuts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataPath, radioLines_areShownAndGoNowhereElse)
{
    com2.send("14.250\r\nFA;\r");
    // The LF after the first CR becomes a leading blank of the next line and is trimmed, so FA;
    // arrives clean.
    ASSERT_TRUE(receiveUntil(ports->RAD_Path, [&] { return rcv().size() == 2; }));
    EXPECT_EQ(rcv(), QStringList({"RADIO:14.250", "RADIO:FA;"}));
    EXPECT_TRUE(linked.isEmpty());
}

TEST_F(DataPath, sending_writesTheTextAndCr_theTncBreakAlone)
{
    ports->TNC_Text = QString(QChar(3)) + QStringLiteral("MYCALL K5ABC");
    ports->TNC_Send();
    EXPECT_EQ(ports->TNC_Text, QString(QChar(3)) + QLatin1Char('D'));
    ports->TNC_Text = QStringLiteral("MYCALL K5ABC");
    ports->TNC_Send();
    ports->TNC_Text.clear();
    ports->TNC_Send();
    ports->TNC_Text = QChar(3);
    ports->TNC_Send();
    const QByteArray wire = "\x03"
                            "D\rMYCALL K5ABC\r\r\x03"
                            "D\r";
    EXPECT_EQ(readUntil(com1, int(wire.size())), wire);

    ports->RAD_Text = QStringLiteral("FA00014250000;");
    ports->RAD_Send();
    ports->RAD_Text.clear();
    ports->RAD_Send();
    EXPECT_EQ(readUntil(com2, 16), QByteArray("FA00014250000;\r\r"));
    EXPECT_EQ(ports->RAD_Text, QString());
}

TEST_F(DataPath, closedPorts_neitherReadNorWrite)
{
    com1.send("ABC\r");
    com2.send("FA;\r");
    // Clearing the check box closes the port. The bytes sent before that must not turn up as lines
    // afterwards.
    ports->TNC.Avail.setValue(CheckBox::Unchecked);
    ports->RAD.Avail.setValue(CheckBox::Unchecked);
    ports->TNC_Text = QString(QChar(3)) + QLatin1Char('X');
    ports->TNC_Send();
    // Sending on a closed port leaves the text as it was.
    EXPECT_EQ(ports->TNC_Text, QString(QChar(3)) + QLatin1Char('X'));
    ports->RAD_Send();
    ports->TNC_Receive();
    ports->RAD_Receive();
    EXPECT_TRUE(linked.isEmpty());
    EXPECT_TRUE(rcv().isEmpty());
    // Leaves time for a stray write to reach the other ends before they are found empty.
    settle(50);
    EXPECT_EQ(com1.received(), QByteArray());
    EXPECT_EQ(com2.received(), QByteArray());
}

TEST_F(DataPath, communicationEvents_areShownByTheirTable)
{
    const struct {
        SerialDevice* device;
        int event;
        const char* shown; // nullptr: nothing
        bool beep;
    } cases[] = {
        {&ports->TNC_Path, 1, "SYS:TNC Status=Send event.", false},
        {&ports->TNC_Path, 3, "SYS:TNC Status=Change in clear-to-send line.", false},
        {&ports->RAD_Path, 5, "SYS:RADIO Status=Change in carrier detect line.", false},
        {&ports->RAD_Path, 7, "SYS:RADIO Status=End of file.", false},
        {&ports->TNC_Path, 1001, "SYS:TNC Error=Break signal received.", true},
        {&ports->RAD_Path, 1004, "SYS:RADIO Error=Framing error.", true},
        {&ports->TNC_Path, 1005, nullptr, false},
        {&ports->TNC_Path, 1009, "SYS:TNC Error=Parity error.", true},
        {&ports->RAD_Path, 1010, "SYS:RADIO Error=Transmit buffer full.", true},
        {&ports->RAD_Path, 1011, nullptr, false},
        {&ports->RAD_Path, 0, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        receive.Rcv.clear();
        beeps = 0;
        // Calls the handler directly, so codes that are hard to provoke on a real port can be
        // checked. Codes shown as Error also beep, those shown as Status do not, and 0, 1005 and
        // 1011 show nothing.
        c.device->Show_Comm_Event(c.event);
        EXPECT_EQ(rcv(), c.shown ? QStringList{QLatin1String(c.shown)} : QStringList());
        EXPECT_EQ(beeps, c.beep ? 1 : 0);
    }
}

TEST_F(DataPath, aReceiveEvent_showsTheLinesBeforeItsStatus)
{
    // With this threshold the port raises its own receive event, so the test does not call
    // RAD_Receive.
    ports->RAD_Com.setRThreshold(1);
    com2.send("FA00014250000;\r");
    ASSERT_TRUE(waitFor([&] { return rcv().size() >= 2; }));
    EXPECT_EQ(rcv().first(), "RADIO:FA00014250000;");
    EXPECT_EQ(rcv().at(1), "SYS:RADIO Status=Receive event.");
}

// A device that goes away while open: hung up (the device stays), or unplugged (its
// device node and name are gone). The box is cleared for this run only.
TEST_F(DataPath, aDeviceGoneWhileOpen_isClosedForThisRunAndTriedAgainAtTheNextStart)
{
    struct Case {
        const char* name;
        bool unplugged;
        const char* reason;
    };
    // The hang-up last: a system that refuses it skips only what is left.
    const Case cases[] = {{"unplugged", true, "(device vanished)"}, {"hung up", false, "(hang-up)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pty tncDevice;
        ASSERT_TRUE(tncDevice.ok());
        // The TNC is reached through a link of its own, as a udev name would be.
        const QString link = folder.file(QStringLiteral("ttyTNC"));
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(tncDevice.name(), link));
        qputenv("COM1", link.toLocal8Bit());
        ports = std::make_unique<Ports>(settings, state, receive, TNC_View, dialogs, events);
        ports->Send_Link_Message = [this](const QString& text) { linked << text; };
        ports->TNC_Load();
        ports->RAD_Load();
        ASSERT_TRUE(ports->TNC_Com.portOpen());
        receive.Rcv.clear();

        if (c.unplugged) {
            ASSERT_TRUE(QFile::remove(link));
            tncDevice.closeOtherEnd();
        } else if (!tncDevice.hangUp()) {
            GTEST_SKIP() << "this system does not let the test hang up a terminal";
        }
        ASSERT_TRUE(waitFor([&] { return !ports->TNC_Com.portOpen(); }));
        settle(100);
        ASSERT_EQ(rcv().size(), 1);
        EXPECT_TRUE(rcv().first().startsWith("SYS:TNC port closed")) << rcv().first().toStdString();
        EXPECT_TRUE(rcv().first().contains(QLatin1String(c.reason))) << rcv().first().toStdString();
        EXPECT_FALSE(rcv().first().contains(QLatin1String("temporarily"))) << rcv().first().toStdString();
        EXPECT_EQ(ports->TNC.Avail.value(), CheckBox::Unchecked);
        EXPECT_TRUE(ports->TNC.Frame.enabled());
        EXPECT_EQ(value("TNC.INI", "TNC", "ENABLED"), "1") << "the stored value stays";
        EXPECT_EQ(folder.read(QStringLiteral("TNC.INI")).count("ENABLED= 1\r\n"), 1);
        // The radio is undisturbed; the closed TNC neither sends nor reads.
        EXPECT_TRUE(ports->RAD_Com.portOpen());
        ports->TNC_Send();
        ports->TNC_Receive();
        EXPECT_EQ(rcv().size(), 1);

        // The next start-up ticks the box again and opens the device once it is back.
        Pty back;
        ASSERT_TRUE(back.ok());
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(back.name(), link));
        ports = std::make_unique<Ports>(settings, state, receive, TNC_View, dialogs, events);
        ports->Send_Link_Message = [this](const QString& text) { linked << text; };
        ports->TNC_Load();
        EXPECT_EQ(ports->TNC.Avail.value(), CheckBox::Checked);
        EXPECT_TRUE(ports->TNC_Com.portOpen());
        ports.reset();
    }
}

TEST_F(DataPath, aLineWithoutEnd_isBoundedAndNoticedOnce)
{
    const QByteArray block(1000, 'A');
    for (int i = 0; i < 12; ++i)
        tnc(block);
    // 12000 characters came in without a line end, but no more than the bound is kept.
    EXPECT_EQ(ports->TNC_Path.Buffer.size(), SerialDevice::MaxBuffer);
    ASSERT_EQ(rcv().size(), 1);
    EXPECT_TRUE(rcv().first().startsWith("SYS:TNC line longer than")) << rcv().first().toStdString();
    tnc("B\r");
    ASSERT_EQ(linked.size(), 1);
    // Four characters for "PKT:", the full buffer, and the B that came with the line end: the
    // bound does not cut off the text that completes the line.
    EXPECT_EQ(linked.first().size(), 4 + SerialDevice::MaxBuffer + 1);
    EXPECT_TRUE(linked.first().endsWith("AB"));
    // Noticed again only for the next overlong line.
    for (int i = 0; i < 9; ++i)
        tnc(block);
    EXPECT_EQ(rcv().size(), 2);
}

TEST_F(DataPath, aDeviceThatTakesNothing_fillsTheTransmitBufferOnce)
{
    // Nobody reads the TNC's other end: the pty's buffer fills, then the port's own.
    ports->TNC_Text = QString(3 * int(SerialPort::MaxOutBuffer), QLatin1Char('A'));
    // Three times the port's own buffer cannot fit while the other end is not read. The second
    // send meets the same full buffer and must not raise a second message or beep.
    ports->TNC_Send();
    ports->TNC_Send();
    ASSERT_TRUE(waitFor([&] { return !rcv().isEmpty(); }));
    settle(50);
    EXPECT_EQ(rcv(), QStringList{"SYS:TNC Error=Transmit buffer full."});
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(ports->TNC_Com.portOpen());
}

// Lines sent while the TNC does not read, then while it reads again, reach it whole or
// not at all: no line is cut, none runs into the next for want of its CR.
TEST_F(DataPath, aTncThatStopsReading_receivesEveryLineWholeOrNotAtAll)
{
    auto line = [](int n) {
        return QStringLiteral("LINE %1 ").arg(n, 6, 10, QLatin1Char('0')).leftJustified(60, 'x');
    };
    QByteArray wire;
    int sent = 0;
    auto send = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ports->TNC_Text = line(sent++);
            ports->TNC_Send();
            // The lines come one per event pass, as from the link.
            QCoreApplication::processEvents();
        }
    };
    // Nobody reads: the pseudo-terminal fills, then the port's transmit buffer.
    while (rcv().isEmpty() && sent < 20000)
        send(100);
    ASSERT_EQ(rcv(), QStringList{"SYS:TNC Error=Transmit buffer full."});
    send(500);
    // The TNC reads again, and more lines follow.
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 20; ++k) {
            settle(5);
            wire += com1.received();
        }
        send(200);
    }
    const QByteArray last = line(sent - 1).toLatin1() + '\r';
    (void)waitFor([&] {
        wire += com1.received();
        return wire.endsWith(last);
    });

    const QList<QByteArray> lines = wire.split('\r');
    ASSERT_TRUE(lines.last().isEmpty()) << "the wire ends with a whole line";
    int previous = -1;
    int whole = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray& got = lines.at(i);
        const int n = got.mid(5, 6).toInt();
        ASSERT_EQ(got, line(n).toLatin1()) << "line " << i << " after line " << previous;
        ASSERT_GT(n, previous);
        previous = n;
        ++whole;
    }
    EXPECT_LT(whole, sent) << "some lines were refused";
    EXPECT_EQ(previous, sent - 1) << "the last line came";
}

} // namespace
