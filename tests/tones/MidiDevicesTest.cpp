/*
 * Checks how the MIDI device list is filled, how the stored choice is restored from DTMF.INI, and
 * when the "Available" box opens or closes a device. A list index maps to a device id by
 * subtracting two: 0 is no device (-2), 1 the mapper (-1), 2 the first real device (0). Choosing
 * an entry only sets the id and stores the name; the box does the opening, with whatever id is
 * current at that moment. Results are read from the backend's recorded calls, the INI text and the
 * error log.
 */
#include "TonesFixture.h"

#include "platform/midi/MidiResult.h"

namespace {

using MidiDevicesTest = TonesFixture;

TEST_F(MidiDevicesTest, listsTheDevicesAfterTheMapperAndRestoresAFreshChoice)
{
    tones->Load_MIDI_Devices();
    // A reference into the object, so the checks see its state after the load.
    const MidiDevices& d = tones->devices;
    EXPECT_EQ(d.DTMF_Dev.items(), (QStringList{"Device not enabled", "MIDI Mapper", "Synth A", "Synth B"}));
    EXPECT_EQ(d.DTMF_Dev.listIndex(), 0);
    EXPECT_EQ(d.MIDI_Device_ID, -2);
    EXPECT_EQ(tones->DTMF_Avail.value(), CheckBox::Unchecked);
    EXPECT_TRUE(dtmfFile().contains("Device=Device not enabled\r\n"));
    // "Available" stays clear and is not written; nothing was opened.
    EXPECT_FALSE(dtmfFile().contains("ENABLED"));
    EXPECT_TRUE(backend.calls.isEmpty());
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(MidiDevicesTest, aFailingNameQueryEndsTheList)
{
    const struct {
        int failing;
        QStringList items;
    } cases[] = {
        {1, {"Device not enabled", "MIDI Mapper", "Synth A"}},
        {-1, {"Device not enabled"}},
    };
    // The same object loads twice, so the second case also shows that the list is rebuilt and not
    // appended to. The mapper is queried as device -1; when that fails, the real devices are not
    // listed either.
    for (const auto& c : cases) {
        backend.nameResults = {{c.failing, MidiResult::NoDriver}};
        tones->Load_MIDI_Devices();
        EXPECT_EQ(tones->devices.DTMF_Dev.items(), c.items) << c.failing;
    }
    // One entry for each load: the query stops at its first failure.
    EXPECT_EQ(errors(), QStringList(2, QStringLiteral("Driver not found! Module:midiOutGetDevCaps")));
}

TEST_F(MidiDevicesTest, theStoredDeviceIsChosenByItsExactName)
{
    const struct {
        QByteArray stored;
        QStringList devices;
        int index;
        int id;
    } cases[] = {
        {"Synth B", {"Synth A", "Synth B"}, 3, 1},
        {"MIDI Mapper", {}, 1, -1},
        {"Same", {"Same", "Other", "Same"}, 4, 2}, // the last equal entry stays chosen
        {"synth a", {"Synth A"}, -1, 0},           // case counts: no entry, id as it was
        {"Gone", {"Synth A"}, -1, 0},
    };
    // Each case needs a new object, because an unmatched name leaves the id untouched and the
    // expected 0 is the id it starts with. The rig silences Morse_Defaults for its own object
    // only, so it is done again here.
    for (const auto& c : cases) {
        auto fresh = std::make_unique<Tones>(settings, state, events, &backend);
        fresh->dtmf.Morse_Defaults = [] {};
        backend.devices = c.devices;
        storeDtmf("Device=" + c.stored + "\r\n");
        fresh->Load_MIDI_Devices();
        EXPECT_EQ(fresh->devices.DTMF_Dev.listIndex(), c.index) << c.stored.constData();
        EXPECT_EQ(fresh->devices.MIDI_Device_ID, c.id) << c.stored.constData();
        // A stored name that matches nothing is kept as it is.
        EXPECT_TRUE(dtmfFile().contains("Device=" + c.stored + "\r\n")) << c.stored.constData();
    }
}

TEST_F(MidiDevicesTest, aStoredDeviceThatIsGoneLeavesDeviceZeroToOpen)
{
    // No entry matches, so the id keeps its starting value 0, and the stored tick then opens
    // device 0.
    storeDtmf("Device=Removed Synth\r\nENABLED= 1\r\nINSTRUMENT=40\r\n");
    tones->Load_MIDI_Devices();
    EXPECT_EQ(tones->devices.DTMF_Dev.listIndex(), -1);
    EXPECT_EQ(tones->DTMF_Avail.value(), CheckBox::Checked);
    // Opened after the tone settings, with their instrument on channels 1 and 2.
    EXPECT_EQ(takeCalls(), (QStringList{"open 0", "send 0 0x28c1", "send 0 0x28c2"}));
    EXPECT_TRUE(dtmfFile().contains("ENABLED= 1\r\n"));
}

TEST_F(MidiDevicesTest, availableOpensTheChoiceOfItsMomentAndClosesIt)
{
    tones->Load_MIDI_Devices();
    tones->devices.DTMF_Dev.setListIndex(1);
    EXPECT_EQ(tones->devices.MIDI_Device_ID, -1);
    EXPECT_TRUE(dtmfFile().contains("Device=MIDI Mapper\r\n"));
    tones->DTMF_Avail.setValue(CheckBox::Checked);
    EXPECT_EQ(state.MIDI_Out_Handle, 966);
    // Another choice takes effect at the next tick of the box.
    tones->devices.DTMF_Dev.setListIndex(3);
    EXPECT_EQ(tones->devices.MIDI_Device_ID, 1);
    // The list is already at device 1, yet the calls still show only the mapper (-1): a new choice
    // leaves the open device alone. 0x11 is instrument 17, used when none is stored.
    EXPECT_EQ(takeCalls(), (QStringList{"open -1", "send -1 0x11c1", "send -1 0x11c2"}));
    tones->DTMF_Avail.setValue(CheckBox::Unchecked);
    EXPECT_EQ(state.MIDI_Out_Handle, -1);
    EXPECT_TRUE(dtmfFile().contains("ENABLED= 0\r\n"));
    tones->DTMF_Avail.setValue(CheckBox::Checked);
    // The close goes to the device that was open, the new open to the id chosen since.
    EXPECT_EQ(takeCalls(), (QStringList{"close -1", "open 1", "send 1 0x11c1", "send 1 0x11c2"}));
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(MidiDevicesTest, noDeviceOrNoSelectionFailsBothAttemptsWithOneEntry)
{
    tones->Load_MIDI_Devices();
    tones->DTMF_Avail.setValue(CheckBox::Checked); // "Device not enabled" is chosen
    EXPECT_EQ(state.MIDI_Out_Handle, -1);
    tones->DTMF_Avail.setValue(CheckBox::Unchecked);
    // Typed text selects no entry.
    tones->devices.DTMF_Dev.setText(QStringLiteral("My synth"));
    // No selection is index -1, and -1 minus 2 gives -3.
    EXPECT_EQ(tones->devices.MIDI_Device_ID, -3);
    EXPECT_TRUE(dtmfFile().contains("Device=My synth\r\n"));
    tones->DTMF_Avail.setValue(CheckBox::Checked);
    EXPECT_EQ(state.MIDI_Out_Handle, -1);
    // Neither id leads to a recorded backend call, so the refusal shows only in the handle and the
    // log.
    EXPECT_TRUE(backend.calls.isEmpty());
    // Two entries for two ticks, although each tick makes two attempts. The double blank comes
    // from the error text, which itself ends in one.
    EXPECT_EQ(errors(), QStringList(2, QStringLiteral("Bad Device ID!  Module:MidiOut_Open")));
}

TEST_F(MidiDevicesTest, onlyAStoredOneTicksAvailable)
{
    for (const QByteArray& stored :
         {QByteArray("2"), QByteArray("-1"), QByteArray("yes"), QByteArray(" 0")}) {
        storeDtmf("ENABLED=" + stored + "\r\n");
        tones->Load_MIDI_Devices();
        EXPECT_EQ(tones->DTMF_Avail.value(), CheckBox::Unchecked) << stored.constData();
        // Either spelling passes, since only " 0" differs once trimmed; what counts is that the
        // load does not turn the value into another one.
        EXPECT_TRUE(dtmfFile().contains("ENABLED=" + stored.trimmed() + "\r\n") ||
                    dtmfFile().contains("ENABLED=" + stored + "\r\n"))
            << stored.constData();
    }
    EXPECT_TRUE(backend.calls.isEmpty());
}

} // namespace
