/*
 * Checks how an INI file, the option groups of a panel and the serial port follow each other.
 * Loading reads the file, puts defaults in place of missing or unknown values and ticks the box if
 * ENABLED is stored as 1. A choice in a group is written back but leaves the port alone; ticking
 * or clearing the available box opens or closes it. Opening reads the file again, so it can use
 * values that the panel does not offer.
 */
#include "ports/PortsFixture.h"

#include <sys/file.h>

namespace {

using Panels = PortsFixture;

const QString Tnc = QStringLiteral("TNC.INI");
const QString Radio = QStringLiteral("Radio.INI");

TEST_F(Panels, firstStart_writesTheDefaultsAndLeavesTheBoxesClear)
{
    ports->TNC_Load();
    ports->RAD_Load();
    // Both devices get the same defaults, COMM 2 included, so with nothing chosen they compete for
    // one port.
    for (auto [file, section] :
         {std::pair{Tnc, QStringLiteral("TNC")}, std::pair{Radio, QStringLiteral("RADIO")}}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(value(file, section, "PORT"), "COMM 2");
        EXPECT_EQ(value(file, section, "BAUD"), "9600");
        EXPECT_EQ(value(file, section, "PARITY"), "NONE");
        EXPECT_EQ(value(file, section, "BITS"), "8");
        EXPECT_EQ(value(file, section, "STOP"), "1");
        EXPECT_EQ(value(file, section, "HANDSHAKE"), "XON/XOFF");
        EXPECT_EQ(value(file, section, "ENABLED"), "<none>");
        EXPECT_EQ(value(file, section, "VIEW"), "<none>");
    }
    for (SerialPanel* panel : {&ports->TNC, &ports->RAD}) {
        EXPECT_EQ(panel->Port.index(), 1);
        EXPECT_EQ(panel->Baud.index(), 5);
        EXPECT_EQ(panel->Parity.index(), 0);
        EXPECT_EQ(panel->Bits.index(), 1);
        EXPECT_EQ(panel->Stop.index(), 0);
        EXPECT_EQ(panel->Flow.index(), 1);
        EXPECT_EQ(panel->Avail.value(), CheckBox::Unchecked);
        // A clear box alone does not enable the frame: after a first load it is disabled, while
        // clearing a ticked box enables it.
        EXPECT_FALSE(panel->Frame.enabled());
    }
    EXPECT_EQ(TNC_View.value(), CheckBox::Unchecked);
    EXPECT_FALSE(ports->TNC_Com.portOpen());
    EXPECT_FALSE(ports->RAD_Com.portOpen());
}

struct StoredCase {
    const char* key;
    const char* stored;
    const char* after; // what the file holds after loading
    int option;        // what the panel shows
};

class StoredValues : public Panels, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValues, areTakenExactlyOrReplacedByTheDefault)
{
    const StoredCase& c = GetParam();
    store(Tnc, "TNC", QByteArray(c.key) + "=" + c.stored + "\r\n");
    ports->TNC_Load();
    EXPECT_EQ(value(Tnc, "TNC", c.key), QLatin1String(c.after));
    // The group is found by its INI key. A key that matches no group would skip the check without
    // failing.
    for (auto [group, desc] : ports->TNC.groups())
        if (QLatin1String(desc->key) == QLatin1String(c.key)) {
            EXPECT_EQ(group->index(), c.option);
        }
}

// COMM 3 is taken as index 2, while comm 3 differs in case and falls back to COMM 2, index 1. The
// speed 19200 is not offered and becomes 9600. Xon/Xoff ends as XON/XOFF, which is the default as
// well.
INSTANTIATE_TEST_SUITE_P(
    Panels, StoredValues,
    ::testing::Values(StoredCase{"PORT", "COMM 3", "COMM 3", 2}, StoredCase{"PORT", "comm 3", "COMM 2", 1},
                      StoredCase{"BAUD", "19200", "9600", 5}, StoredCase{"BAUD", "300", "300", 0},
                      StoredCase{"PARITY", "EVEN", "EVEN", 2}, StoredCase{"BITS", "7", "7", 0},
                      StoredCase{"STOP", "2", "2", 1}, StoredCase{"HANDSHAKE", "XON/XOFF", "XON/XOFF", 1},
                      StoredCase{"HANDSHAKE", "Xon/Xoff", "XON/XOFF", 1},
                      StoredCase{"HANDSHAKE", "XON/RTS", "XON/RTS", 3}));

TEST_F(Panels, choices_storeTheirCaptionInUpperCase)
{
    ports->TNC_Load();
    ports->RAD_Load();
    ports->TNC.Flow.setIndex(3);
    ports->TNC.Port.setIndex(2);
    ports->RAD.Parity.setIndex(1);
    TNC_View.setValue(CheckBox::Checked);
    EXPECT_EQ(value(Tnc, "TNC", "HANDSHAKE"), "XON/RTS");
    EXPECT_EQ(value(Tnc, "TNC", "PORT"), "COMM 3");
    EXPECT_EQ(value(Radio, "RADIO", "PARITY"), "ODD");
    // The raw text is checked because the file has a blank before the number, which value() does
    // not return.
    EXPECT_EQ(folder.read(Tnc).count("VIEW= 1\r\n"), 1);
    // A choice does not reopen an open port.
    EXPECT_FALSE(ports->TNC_Com.portOpen());
}

TEST_F(Panels, storedViewAndEnabled_setTheBoxesAtStartUp)
{
    store(Tnc, "TNC", "PORT=COMM 1\r\nENABLED= 1\r\nVIEW= 1\r\n");
    ports->TNC_Load();
    EXPECT_EQ(TNC_View.value(), CheckBox::Checked);
    EXPECT_EQ(ports->TNC.Avail.value(), CheckBox::Checked);
    EXPECT_TRUE(ports->TNC_Com.portOpen());
    EXPECT_FALSE(ports->TNC.Frame.enabled());
    EXPECT_TRUE(rcv().isEmpty());
}

// A pseudo-terminal keeps 8 data bits and no parity whatever it is given, so those
// two are checked in the settings text the port was opened with.
struct TermiosCase {
    // Goes between PORT and ENABLED, so each line needs its own CR LF; a key left out takes its
    // default.
    const char* lines;
    const char* settings;
    speed_t speed;
    bool twoStops, rtsCts, xonXoff;
};

class Opening : public Panels, public ::testing::WithParamInterface<TermiosCase> {};

TEST_P(Opening, setsTheStoredSettingsOnTheDevice)
{
    const TermiosCase& c = GetParam();
    store(Radio, "RADIO", QByteArray("PORT=COMM 2\r\n") + c.lines + "ENABLED= 1\r\n");
    state.Radio_INI_File = Radio;
    ports->RAD_Load();
    ASSERT_TRUE(ports->RAD_Com.portOpen()) << ports->RAD_Com.errorString().toStdString();
    // Terminal settings belong to the device, not to a descriptor, so the test's own descriptor
    // shows what the port has set.
    const termios t = com2.attributes();
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
    EXPECT_EQ(ports->RAD_Com.settings(), QLatin1String(c.settings));
    EXPECT_EQ(bool(t.c_cflag & CSTOPB), c.twoStops);
    EXPECT_EQ(bool(t.c_cflag & CRTSCTS), c.rtsCts);
    EXPECT_EQ(bool(t.c_iflag & IXON), c.xonXoff);
    EXPECT_EQ(bool(t.c_iflag & IXOFF), c.xonXoff);
}

// XON/RTS turns on both kinds of flow control, and the empty text gives 9600,N,8,1 with XON/XOFF.
INSTANTIATE_TEST_SUITE_P(
    Panels, Opening,
    ::testing::Values(
        TermiosCase{"", "9600,N,8,1", B9600, false, false, true},
        TermiosCase{"BAUD=2400\r\nPARITY=EVEN\r\nBITS=7\r\nSTOP=2\r\nHANDSHAKE=RTS\r\n", "2400,E,7,2", B2400,
                    true, true, false},
        TermiosCase{"BAUD=300\r\nPARITY=ODD\r\nHANDSHAKE=NONE\r\n", "300,O,8,1", B300, false, false, false},
        TermiosCase{"BAUD=4800\r\nHANDSHAKE=XON/RTS\r\n", "4800,N,8,1", B4800, false, true, true}));

TEST_F(Panels, aPortThatCannotOpen_givesTheFailedStateWithoutAMessage)
{
    ports->TNC_Load();
    ports->RAD_Load();
    // COMM 2 by default: the TNC takes it first, the radio finds it in use.
    ports->TNC.Avail.setValue(CheckBox::Checked);
    ports->RAD.Avail.setValue(CheckBox::Checked);
    EXPECT_TRUE(ports->TNC_Com.portOpen());
    EXPECT_FALSE(ports->RAD_Com.portOpen());

    // A device that does not exist.
    ports->TNC.Avail.setValue(CheckBox::Unchecked);
    // COMM 3 points to a device that does not exist. The box is cleared before and ticked after
    // this line, because a choice alone opens nothing.
    ports->TNC.Port.setIndex(2);
    ports->TNC.Avail.setValue(CheckBox::Checked);
    EXPECT_FALSE(ports->TNC_Com.portOpen());

    // The failed state is a ticked box with a closed port. ENABLED stays 1, so the next start
    // tries again.
    for (SerialPanel* panel : {&ports->TNC, &ports->RAD}) {
        EXPECT_EQ(panel->Avail.value(), CheckBox::Checked);
        EXPECT_FALSE(panel->Frame.enabled());
    }
    EXPECT_EQ(value(Tnc, "TNC", "ENABLED"), "1");
    EXPECT_EQ(value(Radio, "RADIO", "ENABLED"), "1");
    EXPECT_TRUE(rcv().isEmpty());
}

TEST_F(Panels, aDeviceHeldByAnotherProgram_isNotOpened)
{
    // A flock belongs to the open file description, so this one counts against the port even
    // within the same process. LOCK_NB makes a refused lock fail here instead of waiting.
    ASSERT_EQ(::flock(com1.device(), LOCK_EX | LOCK_NB), 0);
    store(Tnc, "TNC", "PORT=COMM 1\r\nENABLED= 1\r\n");
    ports->TNC_Load();
    EXPECT_FALSE(ports->TNC_Com.portOpen());
    ::flock(com1.device(), LOCK_UN);
    ports->TNC.Avail.setValue(CheckBox::Unchecked);
    ports->TNC.Avail.setValue(CheckBox::Checked);
    EXPECT_TRUE(ports->TNC_Com.portOpen());
}

TEST_F(Panels, clearingAvailable_closesThePortAndStoresIt)
{
    store(Tnc, "TNC", "PORT=COMM 1\r\nENABLED= 1\r\n");
    ports->TNC_Load();
    ASSERT_TRUE(ports->TNC_Com.portOpen());
    ports->TNC.Avail.setValue(CheckBox::Unchecked);
    EXPECT_FALSE(ports->TNC_Com.portOpen());
    EXPECT_TRUE(ports->TNC.Frame.enabled());
    // Clearing the box by hand stores 0, unlike a device that goes away while open, which leaves
    // the stored 1.
    EXPECT_EQ(folder.read(Tnc).count("ENABLED= 0\r\n"), 1);
}

TEST_F(Panels, valuesChangedByHand_takeEffectAtTheNextOpening)
{
    store(Tnc, "TNC", "PORT=COMM 1\r\n");
    // Loading must come before the write: it would replace 19200 by 9600, as it does with a speed
    // not offered.
    ports->TNC_Load();
    // A speed the panel does not offer is used as stored.
    settings.Write_INI(Tnc, "TNC", "BAUD", "19200");
    ports->TNC.Avail.setValue(CheckBox::Checked);
    ASSERT_TRUE(ports->TNC_Com.portOpen());
    termios t = com1.attributes();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));

    // A port name the panel does not offer keeps the port number the port had.
    settings.Write_INI(Tnc, "TNC", "PORT", "COM9");
    settings.Write_INI(Tnc, "TNC", "BAUD", "1200");
    // Opening an open port again applies the changed settings: COM9 is not taken as a port name,
    // so port 1 stays, and the speed falls to 1200.
    ports->TNC_Open();
    ASSERT_TRUE(ports->TNC_Com.portOpen());
    EXPECT_EQ(ports->TNC_Com.commPort(), 1);
    t = com1.attributes();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B1200));

    // A parity the panel does not offer makes a text of three fields, which is refused.
    settings.Write_INI(Tnc, "TNC", "PARITY", "MARK");
    ports->TNC_Open();
    // The refused text leaves the port closed although it was open before.
    EXPECT_FALSE(ports->TNC_Com.portOpen());
    EXPECT_TRUE(rcv().isEmpty());
}

} // namespace
