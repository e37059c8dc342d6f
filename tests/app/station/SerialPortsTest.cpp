/*
 * Runs the station with pseudo-terminals as its TNC and radio. Text from the devices is followed
 * to the network peer and the receive list, and a peer's commands back to the TNC. Further tests
 * cover what an admitted caller is told, the band list and the stored port settings. The device
 * names and settings files must exist before Load, which opens the ports, and the station must end
 * before the pseudo-terminals do.
 */
#include "SerialDevices.h"
#include "StationFixture.h"

namespace {

// A station whose TNC and radio are two pseudo-terminals.
struct SerialPorts : StationFixture {
    SerialDevices serial;
    Pty& tnc = serial.tnc;
    Pty& radio = serial.radio;

    void SetUp() override
    {
        ASSERT_TRUE(serial.plugIn(folder));
        StationFixture::SetUp();
        storeCallSign("W1AW");
    }
    void settingsBand()
    {
        station->settings.Write_INI(QStringLiteral("Radio.INI"), QStringLiteral("20M"),
                                    QStringLiteral("MODE"), QStringLiteral("USB|"));
    }
    // Members of this struct are destroyed before those of the base, so without this the
    // pseudo-terminals would go while the station still held them.
    void TearDown() override { station.reset(); }
};

TEST_F(SerialPorts, startUpOpensThePortsAndTheirLinesReachTheLinkAndTheList)
{
    ASSERT_TRUE(station->Load());
    ASSERT_TRUE(station->ports.TNC_Com.portOpen());
    ASSERT_TRUE(station->ports.RAD_Com.portOpen());
    // Read back from the terminal itself, so the speeds are those really set on the device.
    termios t = tnc.attributes();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B1200));
    t = radio.attributes();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B4800));

    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, station->link.IPD.boundPort());
    ASSERT_TRUE(waitFor([&] { return station->link.IPD.isConnected(1); }));

    tnc.send("PACKET TEXT\r");
    radio.send("FA00014250000;\r");
    QByteArray got;
    ASSERT_TRUE(waitFor([&] {
        // The receive handlers are called by hand on each round, as the fixture starts no timers.
        station->ports.TNC_Receive();
        station->ports.RAD_Receive();
        got += peer.readAll();
        return got.contains("PKT:PACKET TEXT\n\r") && rcv().contains(QStringLiteral("RADIO:FA00014250000;"));
    }));

    // An admitted peer's TNC text and break reach the TNC.
    station->state.Caller_Admitted = true;
    peer.write("TNC:mycall k5abc\n\rTNCCMD:\n\r");
    QByteArray wire;
    EXPECT_TRUE(waitFor([&] {
        wire += tnc.received();
        // The text arrives in upper case with a CR, then the break. The literal is split because D
        // is a hex digit and would be read as part of the escape before it.
        return wire == "MYCALL K5ABC\r\x03"
                       "D\r";
    })) << wire.toStdString();

    // The unload steps close both ports.
    station->Unload();
    EXPECT_FALSE(station->ports.TNC_Com.portOpen());
    EXPECT_FALSE(station->ports.RAD_Com.portOpen());
}

TEST_F(SerialPorts, anAdmittedCallerLearnsTheDevicesAndTheTncTakesItsCallSign)
{
    folder.write(QStringLiteral("Users.INI"), "[ValidUsers]\r\nK5ABC=Listed\r\n");
    ASSERT_TRUE(station->Load());
    // Unticked after start-up, so that the peer is told of one device it can use and one it
    // cannot.
    station->ports.RAD.Avail.setValue(CheckBox::Unchecked);
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, station->link.IPD.boundPort());
    ASSERT_TRUE(waitFor([&] { return station->link.IPD.isConnected(1); }));

    // K5ABC is in the stored user list, so entering it admits the caller and sets off the messages
    // awaited below.
    station->boxes.CallSign[0].setText(QStringLiteral("K5ABC"));
    QByteArray got;
    QByteArray wire;
    EXPECT_TRUE(waitFor([&] {
        got += peer.readAll();
        wire += tnc.received();
        return got.contains("INFO:REMOTE TNC AVAILABLE") && got.contains("INFO:REMOTE RADIO NOT AVAILABLE") &&
               wire == "\x03"
                       "D\rMYCALL K5ABC\r";
    })) << got.toStdString()
        << wire.toStdString();
}

TEST_F(SerialPorts, everyChangeOfTabRefillsTheBandList)
{
    ASSERT_TRUE(station->Load());
    settingsBand();
    station->SndTab.setIndex(2);
    EXPECT_TRUE(station->ports.Freq.FrqLst.items().contains(QStringLiteral("[20M]")));
    // Changes the bands without going through the station, so only a fresh read at the next tab
    // change can give the list below.
    folder.write(QStringLiteral("RADIO.INI"), "[40M]\r\nMODE=AM|\r\n");
    station->SndTab.setIndex(0);
    EXPECT_EQ(station->ports.Freq.FrqLst.items(), QStringList({"[40M]", "MODE=AM|"}));
}

TEST_F(SerialPorts, settingsSurviveARestart)
{
    ASSERT_TRUE(station->Load());
    // The port is unticked while its settings change and ticked again afterwards. Baud index 3
    // comes back below as 2400 baud, and stop index 1 as two stop bits.
    station->ports.TNC.Avail.setValue(CheckBox::Unchecked);
    station->ports.TNC.Baud.setIndex(3);
    station->ports.TNC.Stop.setIndex(1);
    station->ports.TNC.Avail.setValue(CheckBox::Checked);
    station->Unload();
    station.reset();

    // Calls the base's set-up on purpose: this struct's own would store 1200 baud again and hide
    // whether the new settings were kept.
    StationFixture::SetUp();
    ASSERT_TRUE(station->Load());
    EXPECT_EQ(station->ports.TNC.Baud.index(), 3);
    EXPECT_EQ(station->ports.TNC.Stop.index(), 1);
    ASSERT_TRUE(station->ports.TNC_Com.portOpen());
    const termios t = tnc.attributes();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B2400));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
}

} // namespace
