/*
 * Feeds request lines to RAD_Request and checks the places where a request shows up: the wire to
 * the radio, the receive list and the answer to the link. Seven lines with known keys make a
 * request; their count is kept in the station state and returns to 0 once the seventh has been
 * worked off. An accepted request sends frequency, mode, activity and action text, while a refused
 * one sends the action text alone.
 */
#include "ports/PortsFixture.h"

namespace {

// The radio open on COM2, with band 20M: 14.000 to 14.350 MHz, USB, receive only.
struct Requests : PortsFixture {
    void SetUp() override
    {
        // The base creates the ports and names the devices; the file must be stored before
        // RAD_Load, which reads it and opens the port.
        PortsFixture::SetUp();
        store(QStringLiteral("Radio.INI"), "RADIO",
              "PORT=COMM 2\r\nENABLED= "
              "1\r\n[20M]\r\nLow=14000000\r\nHigh=14350000\r\nRXTX=RX\r\nMODE=USB|\r\n");
        ports->RAD_Load();
        ASSERT_TRUE(ports->RAD_Com.portOpen());
    }
    void request(const QStringList& lines)
    {
        for (const QString& line : lines)
            ports->RAD_Request(line);
    }
    // Seven lines for band 20M; "CA^" is 20M scrambled.
    static QStringList lines(const QString& action = "1", const QString& mhz = "14",
                             const QString& khz = "250", const QString& hz = "0", const QString& mode = "3",
                             const QString& activity = "0", const QString& password = "CA^")
    {
        // The defaults make an allowed request for 14250000 Hz, so a test changes just the fields
        // it is about.
        return {"ACTION|" + action, "MHZ|" + mhz,           "KHZ|" + khz,          "HZ|" + hz,
                "MODE|" + mode,     "ACTIVITY|" + activity, "PASSWORD|" + password};
    }
    QByteArray radioWire(int size) { return readUntil(com2, size); }
};

TEST_F(Requests, theWorkedRequest_turnsIntoKenwoodCommands)
{
    // The request below gives the password as ca^, which fits only if it is put in upper case
    // before it is decoded.
    ASSERT_EQ(BandPasswords::Decode_Password(QStringLiteral("CA^")), "20M");
    // Any order, any case, blanks around.
    request({"  mode|3", "mhz|14 ", "Hz|0", "ACTIVITY|0", "password|ca^", "KHZ| 250", " action|1 "});
    // 14 MHz and 250 kHz add up to 14250000 Hz, padded to eleven digits. A CR follows each
    // command.
    const QByteArray wire = "FA00014250000;\rMD2;\rRX;\rCOMMANDS TO TURN ON RADIO\r";
    EXPECT_EQ(radioWire(int(wire.size())), wire);
    EXPECT_EQ(rcv(), QStringList({"SYS:RADIO - FA00014250000;", "SYS:RADIO - MD2;", "SYS:RADIO - RX;",
                                  "SYS:RADIO - COMMANDS TO TURN ON RADIO"}));
    EXPECT_TRUE(linked.isEmpty());
    EXPECT_EQ(state.Radio_Request_Count, 0);
}

struct Refusal {
    const char* name;
    QStringList lines;
    const char* info; // nullptr: no "INFO:" line
    const char* shown;
    QByteArray wire;
};

class Refused : public Requests, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refused, isAnsweredOnceAndOnlyTheActionTextGoesToTheRadio)
{
    const Refusal& c = GetParam();
    request(c.lines);
    EXPECT_EQ(linked, c.info ? QStringList{QLatin1String(c.info)} : QStringList());
    EXPECT_EQ(rcv(), QStringList{QLatin1String(c.shown)});
    EXPECT_EQ(radioWire(int(c.wire.size())), c.wire);
}

// belowLow gives 13 MHz + 999 kHz + 999 Hz = 13999999, one under Low; aboveHigh gives 14350000 + 1
// = 14350001, one over High. beyond32Bits must be refused as a frequency and not wrap round into
// the band. For an unknown band the action text is empty, yet its CR is still sent.
INSTANTIATE_TEST_SUITE_P(
    Requests, Refused,
    ::testing::Values(Refusal{"transmitOnAReceiveBand", Requests::lines("1", "14", "250", "0", "3", "1"),
                              "INFO:Invalid Activity for RADIO Operation.",
                              "SYS:RADIO - COMMANDS TO TURN ON RADIO", "COMMANDS TO TURN ON RADIO\r"},
                      Refusal{"actionZero", Requests::lines("0"), nullptr,
                              "SYS:RADIO - COMMANDS TO TURN OFF RADIO", "COMMANDS TO TURN OFF RADIO\r"},
                      Refusal{"unknownBand", Requests::lines("1", "14", "250", "0", "3", "0", "XYZ"),
                              "INFO:Invalid Band Password for RADIO Operation.", "SYS:RADIO - ", "\r"},
                      Refusal{"belowLow", Requests::lines("1", "13", "999", "999"),
                              "INFO:Invalid Frequency for RADIO Operation.",
                              "SYS:RADIO - COMMANDS TO TURN ON RADIO", "COMMANDS TO TURN ON RADIO\r"},
                      Refusal{"aboveHigh", Requests::lines("1", "14.35", "0", "1"),
                              "INFO:Invalid Frequency for RADIO Operation.",
                              "SYS:RADIO - COMMANDS TO TURN ON RADIO", "COMMANDS TO TURN ON RADIO\r"},
                      Refusal{"beyond32Bits", Requests::lines("1", "99999999"),
                              "INFO:Invalid Frequency for RADIO Operation.",
                              "SYS:RADIO - COMMANDS TO TURN ON RADIO", "COMMANDS TO TURN ON RADIO\r"},
                      Refusal{"modeNotAllowed", Requests::lines("1", "14", "250", "0", "1"),
                              "INFO:Invalid Mode for RADIO Operation.",
                              "SYS:RADIO - COMMANDS TO TURN ON RADIO", "COMMANDS TO TURN ON RADIO\r"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Requests, theBandsLimits_areAllowed)
{
    request(lines("1", "14", "0", "0"));
    request(lines("1", "14.35", "0", "0.5")); // 14350000.5 rounds to the even 14350000
    const QByteArray wire = "FA00014000000;\rMD2;\rRX;\rCOMMANDS TO TURN ON RADIO\r"
                            "FA00014350000;\rMD2;\rRX;\rCOMMANDS TO TURN ON RADIO\r";
    EXPECT_EQ(radioWire(int(wire.size())), wire);
    EXPECT_TRUE(linked.isEmpty());
}

TEST_F(Requests, aModeOutOfItsTable_countsAndKeepsTheModeBefore)
{
    // A mode line outside the table must still count, or the request would stop at six lines and
    // never be worked off.
    request(lines("1", "14", "250", "0", "7"));
    // No mode yet: the empty mode passes and gives an empty command.
    const QByteArray wire = "FA00014250000;\r\rRX;\rCOMMANDS TO TURN ON RADIO\r";
    EXPECT_EQ(radioWire(int(wire.size())), wire);
    EXPECT_EQ(state.Radio_Request_Count, 0);
    EXPECT_EQ(ports->Request.Radio_Request.Req_Mode, "");
}

TEST_F(Requests, sevenLinesOfOneKey_completeARequest_otherLinesDoNotCount)
{
    // Six known lines count and BAND does not; the same key may repeat.
    request({"MHZ|2", "MHZ|2", "MHZ|2", "BAND|20M", "MHZ|2", "MHZ|2", "MHZ|2"});
    EXPECT_EQ(state.Radio_Request_Count, 6);
    EXPECT_TRUE(rcv().isEmpty());
    request({"mhz|2"});
    EXPECT_EQ(state.Radio_Request_Count, 0);
    // Frequency lines add up instead of replacing each other: 7 times 2 MHz is 14000000 Hz.
    EXPECT_EQ(ports->Request.Radio_Request.Req_Frequency, 14000000);
    EXPECT_EQ(linked, QStringList{"INFO:Invalid Band Password for RADIO Operation."});
}

TEST_F(Requests, aResetCount_dropsTheHalfRequestButNotItsFields)
{
    request({"MODE|3", "ACTIVITY|0", "PASSWORD|CA^"});
    // What a change of the caller's address does.
    state.Radio_Request_Count = 0;
    request({"ACTION|1", "MHZ|14", "KHZ|250", "HZ|0"});
    EXPECT_EQ(state.Radio_Request_Count, 4);
    EXPECT_TRUE(rcv().isEmpty());
    // These bring the count from four to seven and add nothing to the 14250000 Hz. Mode, activity
    // and password come from before the reset.
    request({"KHZ|0", "HZ|0", "HZ|0"});
    EXPECT_EQ(rcv().first(), "SYS:RADIO - FA00014250000;");
    EXPECT_EQ(rcv().at(1), "SYS:RADIO - MD2;");
}

TEST_F(Requests, eachRequestStartsItsFrequencyFromZero)
{
    // Refused for its frequency. If its sum were carried over, the valid request after it would be
    // refused too.
    request(lines("1", "99999999"));
    linked.clear();
    receive.Rcv.clear();
    request(lines());
    EXPECT_TRUE(linked.isEmpty());
    EXPECT_EQ(rcv().first(), "SYS:RADIO - FA00014250000;");
}

TEST_F(Requests, aClosedRadioPort_isShownButNotWritten)
{
    ports->RAD.Avail.setValue(CheckBox::Unchecked);
    request(lines());
    EXPECT_EQ(rcv().size(), 4);
    // The absence of bytes cannot be waited for, so a stray write is given time to arrive.
    settle(50);
    EXPECT_EQ(com2.received(), QByteArray());
}

} // namespace
