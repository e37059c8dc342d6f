#include "FaultFixture.h"
#include "app/station/SerialDevices.h"

namespace {

// The TNC and the radio are pseudo-terminals; unplugging one closes its other end.
struct SerialFaults : FaultFixture {
    SerialDevices serial;
    Pty& tnc = serial.tnc;
    Pty& radio = serial.radio;

    void SetUp() override
    {
        ASSERT_TRUE(serial.plugIn(folder));
        FaultFixture::SetUp();
    }
    void TearDown() override { station.reset(); }
};

TEST_F(SerialFaults, anUnpluggedTncIsClosedOnceAndTheLinkAndTheRadioGoOn)
{
    ASSERT_TRUE(station->ports.TNC_Com.portOpen());
    ASSERT_TRUE(station->ports.RAD_Com.portOpen());
    QTcpSocket* peer = connectPeer();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(waitFor([&] { return station->link.IPD.isConnected(1); }));
    station->state.Caller_Admitted = true;

    tnc.closeOtherEnd();
    // Traffic for the TNC meanwhile: a peer's TNC line and the TNC's own poll.
    peer->write("TNC:mycall k5abc\n\r");
    ASSERT_TRUE(waitFor([&] {
        station->ports.TNC_Receive();
        return !station->ports.TNC_Com.portOpen();
    }));
    EXPECT_TRUE(waitFor(
        [&] { return !rcv().filter(QStringLiteral("SYS:TNC port closed, the device is gone")).isEmpty(); }));
    EXPECT_EQ(station->ports.TNC.Avail.value(), CheckBox::Unchecked);
    EXPECT_TRUE(folder.read(QStringLiteral("TNC.INI")).contains("ENABLED= 1\r\n"))
        << "tried again at the next start";
    peer->write("TNC:again\n\rCHAT:after the unplug\n\r");
    EXPECT_TRUE(waitShown(QStringLiteral("RCV:CHAT:AFTER THE UNPLUG")));
    settle(50);
    EXPECT_EQ(rcv().filter(QStringLiteral("SYS:TNC port closed")).size(), 1);

    // The radio still carries its lines to the list.
    radio.send("FA00014250000;\r");
    EXPECT_TRUE(waitFor([&] {
        station->ports.RAD_Receive();
        return shown(QStringLiteral("RADIO:FA00014250000;"));
    }));
    EXPECT_TRUE(station->ports.RAD_Com.portOpen());
    station->Unload();
    EXPECT_FALSE(station->ports.RAD_Com.portOpen());
}

} // namespace
