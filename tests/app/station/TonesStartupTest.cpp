/*
 * Runs a whole station through Load and Unload against a recording MIDI output and a folder of INI
 * files, and checks the messages that reach the device. The device list and INI files are set up
 * before Load, because the loaders read them there. After that each step clears midi.calls first,
 * so the list compared holds that step's messages alone. The last test needs no device and looks
 * at the welcome text sent to a caller.
 */
#include "AdmissionFixture.h"

namespace {

using TonesStartup = StationFixture;

TEST_F(TonesStartup, restoresTheDeviceAndToneSettingsAndClosesTheDeviceAtUnload)
{
    storeCallSign("W1AW");
    midi.devices = {QStringLiteral("Synth A")};
    folder.write(QStringLiteral("DTMF.INI"), "[DTMF]\r\nDevice=Synth A\r\nENABLED= 1\r\nDTMF_LEN=40\r\n");
    QByteArray logWhenOpened;
    // The handler copies the log at the moment the loader ticks the box, so it has to be connected
    // before Load. Afterwards the copy tells which entries already existed at that point.
    station->tones.DTMF_Avail.connect(&station->tones.DTMF_Avail, &CheckBox::clicked,
                                      [&] { logWhenOpened = log(); });
    // -1 means that no device is open, both here and again after Unload.
    EXPECT_EQ(station->state.MIDI_Out_Handle, -1);
    ASSERT_TRUE(station->Load());
    // After the other loaders, before "System Startup".
    EXPECT_FALSE(logWhenOpened.contains("System Startup"));
    EXPECT_TRUE(log().contains("System Startup"));
    EXPECT_EQ(station->tones.devices.DTMF_Dev.text(), QStringLiteral("Synth A"));
    EXPECT_EQ(station->tones.DTMF_Avail.value(), CheckBox::Checked);
    EXPECT_EQ(station->tones.DTMF_Tone_Len, 40);
    EXPECT_EQ(station->state.MIDI_Out_Handle, 966);
    // The low byte is the MIDI status and the next one its data. 0xc1 and 0xc2 are program changes
    // on two channels, and 0x11 is 17, the instrument number the INI file holds after loading.
    EXPECT_EQ(midi.calls, (QStringList{"open 0", "send 0 0x11c1", "send 0 0x11c2"}));
    EXPECT_TRUE(folder.read(QStringLiteral("DTMF.INI")).contains("INSTRUMENT= 17\r\n"));

    // A received "RAD:" line of an admitted caller sounds its key for the tone length.
    midi.calls.clear();
    events.reset();
    station->state.Caller_Admitted = true;
    station->protocol.Link_Receive(QStringLiteral("RAD:10"));
    EXPECT_EQ(events.count(), 40);
    // A key sounds two notes, 0x52 and 0x3f, on separate channels. Statuses 0x91 and 0x92 start
    // them at velocity 0x7f, and 0x81 and 0x82 stop the same notes, so none is left sounding.
    EXPECT_EQ(midi.calls,
              (QStringList{"send 0 0x7f5291", "send 0 0x7f3f92", "send 0 0x7f5281", "send 0 0x7f3f82"}));

    midi.calls.clear();
    station->Unload();
    EXPECT_EQ(midi.calls, QStringList{"close 0"});
    EXPECT_EQ(station->state.MIDI_Out_Handle, -1);
    EXPECT_TRUE(log().contains("System Shutdown"));
}

TEST_F(TonesStartup, theMorseIdentificationSoundsThroughTheTonesWhileAvailable)
{
    storeCallSign("W1AW");
    midi.devices = {QStringLiteral("Synth A")};
    folder.write(QStringLiteral("DTMF.INI"), "[DTMF]\r\nDevice=Synth A\r\nENABLED= 1\r\n");
    ASSERT_TRUE(station->Load());
    // The loader wrote the Morse defaults as its last step.
    EXPECT_TRUE(folder.read(QStringLiteral("DTMF.INI")).contains("DI NOTE= 100"));
    station->ident.wave.Wave_File[3].setText(QStringLiteral("ET"));
    midi.calls.clear();
    station->ident.Do_DTMF_Id();
    // In Morse, E is one dit and T one dah. Note 0x64 is 100, the DI NOTE default, and the dah
    // uses 0x5a, which is 90. Each note is stopped before the next starts.
    EXPECT_EQ(midi.calls,
              (QStringList{"send 0 0x7f6491", "send 0 0x7f6481", "send 0 0x7f5a91", "send 0 0x7f5a81"}));
    station->tones.DTMF_Avail.setValue(CheckBox::Unchecked);
    // Cleared after the box changes, because unticking it can itself reach the device.
    midi.calls.clear();
    station->ident.Do_DTMF_Id();
    EXPECT_TRUE(midi.calls.isEmpty());
}

TEST_F(TonesStartup, aStationWithoutMidiDevicesStartsWithTheMapperOnlyAndLogsNothing)
{
    storeCallSign("W1AW");
    ASSERT_TRUE(station->Load());
    EXPECT_EQ(station->tones.devices.DTMF_Dev.items(), (QStringList{"Device not enabled", "MIDI Mapper"}));
    EXPECT_EQ(station->tones.DTMF_Avail.value(), CheckBox::Unchecked);
    EXPECT_FALSE(folder.exists(QStringLiteral("Error.INI")));
    station->Unload();
    // With no device opened at start-up, Unload has nothing to close.
    EXPECT_TRUE(midi.calls.isEmpty());
}

using TonesGreeting = AdmissionFixture;

TEST_F(TonesGreeting, tellsTheCallerWhetherTonesAreAvailable)
{
    station->boxes.CallSign[0].setText(QStringLiteral("K5ABC"));
    for (int value : {CheckBox::Checked, CheckBox::Unchecked}) {
        station->tones.DTMF_Avail.setValue(value);
        trace.clear();
        station->admission.greeting.Send_Welcome();
        // The list is searched for a whole entry, so the two texts cannot be mistaken for each
        // other.
        EXPECT_TRUE(trace.contains(value ? QStringLiteral("SND:INFO:REMOTE DTMF AVAILABLE")
                                         : QStringLiteral("SND:INFO:REMOTE DTMF NOT AVAILABLE")))
            << trace.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
