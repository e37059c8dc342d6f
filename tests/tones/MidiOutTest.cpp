/*
 * Checks the MIDI output layer: how a message is packed, which text belongs to a result code, and
 * how opening, closing and sending behave when the backend refuses. The backend hands out scripted
 * results and records the calls, while the handle in the station state tells whether a device is
 * open (-1 for none). Opening closes a device that is already open, tries twice with an event pass
 * in between, and logs only the second failure. Sending needs an open handle and reports failures
 * through the log, not through its return value.
 */
#include "TonesFixture.h"

#include "platform/midi/MidiResult.h"

namespace {

using MidiOutTest = TonesFixture;

// The message is the plain sum status + channel + 256 * data1 + 65536 * data2, kept to 32 bits
// with no masking. Oversized values therefore carry into the next byte: 0x90 with channel 16
// becomes 0xA0, and data1 = 300 (0x12C) gives 0x12CC1. Negative ones borrow: 0x90 - 200 is -56, or
// 0xFFFFFFC8.
TEST(MidiOutPack, packsStatusChannelAndDataUnchecked)
{
    const struct {
        int status;
        qint16 channel, data1, data2;
        std::uint32_t message;
    } cases[] = {
        {0xC0, 1, 17, 0, 0x11C1},       {0xC0, 2, 17, 0, 0x11C2},      {0x90, 1, 79, 127, 0x7F4F91},
        {0x80, 2, 64, 127, 0x7F4082},   {0x90, 1, 200, 127, 0x7FC891}, {0x90, 16, 60, 0, 0x3CA0},
        {0x90, 1, -1, 127, 0x7EFF91},   {0xC0, 1, 300, 0, 0x12CC1},    {0x80, 1, 32767, 32767, 0x807EFF81},
        {0x90, -200, 0, 0, 0xFFFFFFC8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MidiOut::Pack(c.status, c.channel, c.data1, c.data2), c.message)
            << std::hex << c.status << " " << std::dec << c.channel << " " << c.data1 << " " << c.data2;
}

// Codes 2 and 67 end in a blank, which shows up as a double blank before "Module:" in the log. Any
// change to a text changes the stored log entries too. Code 0, which is success, has no text of
// its own.
TEST(MidiOutErrorText, isTheTableTextTrailingBlanksIncluded)
{
    const std::pair<int, const char*> cases[] = {
        {2, "Bad Device ID! "},
        {3, "Device not enabled!"},
        {4, "Device already allocated!"},
        {5, "Invalid Device Handle!"},
        {6, "Driver not found!"},
        {7, "Out of memory!"},
        {8, "function isn't supported"},
        {9, "error value out of range"},
        {10, "invalid flag passed"},
        {11, "invalid parameter passed"},
        {12, "handle being used"},
        {65, "Device still playing!"},
        {66, "MIDI Mapper device not found!"},
        {67, "Hardware not ready! "},
        {68, "Device not present!"},
        {69, "Invalid setup"},
        {0, "Unexpected error!"},
        {1, "Unexpected error!"},
        {13, "Unexpected error!"},
        {70, "Unexpected error!"},
        {-1, "Unexpected error!"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(MidiOut::Error_Text(code), QString::fromLatin1(text)) << code;
}

TEST_F(MidiOutTest, aFirstFailedOpenIsRetriedAfterOneEventPassAndNotLogged)
{
    // Only the first open has a scripted result; the retry finds none left and succeeds.
    backend.openResults = {MidiResult::NoDevice};
    // Starts at 0, so the later check for -1 also proves that the pass took place.
    long seenDuringPass = 0;
    events.onPass([&](long) { seenDuringPass = state.MIDI_Out_Handle; });
    tones->midi.MidiOut_Open(1);
    EXPECT_EQ(events.count(), 1);
    EXPECT_EQ(seenDuringPass, -1);
    EXPECT_EQ(state.MIDI_Out_Handle, 966);
    EXPECT_EQ(tones->midi.MIDI_Result, 0);
    EXPECT_EQ(takeCalls(), (QStringList{"open 1", "open 1"}));
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(MidiOutTest, aSecondFailureIsLoggedOnceAndLeavesNoDeviceOpen)
{
    backend.openResults = {MidiResult::NoDevice, MidiResult::NotReady};
    tones->midi.MidiOut_Open(0);
    EXPECT_EQ(state.MIDI_Out_Handle, -1);
    // The entry carries the second result (NotReady); the first (NoDevice) is overwritten and
    // never shown.
    EXPECT_EQ(errors(), QStringList{"Hardware not ready!  Module:MidiOut_Open"});
    // Notes are then dropped without further entries.
    tones->midi.MidiOut_NoteOn(1, 60, 127);
    EXPECT_EQ(takeCalls(), (QStringList{"open 0", "open 0"}));
    EXPECT_EQ(errors().size(), 1);
}

TEST_F(MidiOutTest, theStaleStepFreesAHandleLeftOpenInTheLayer)
{
    tones->midi.MidiOut_Open(0);
    ASSERT_EQ(state.MIDI_Out_Handle, 966);
    // The handle is forgotten without closing it: the device stays allocated.
    state.MIDI_Out_Handle = -1;
    tones->midi.MidiOut_Open(0);
    EXPECT_EQ(tones->midi.MIDI_Result, 0);
    EXPECT_EQ(state.MIDI_Out_Handle, 966);
    // The close is recorded although the state no longer held a handle, so the second open frees
    // the device by itself before it can succeed.
    EXPECT_EQ(takeCalls(), (QStringList{"open 0", "close 0", "open 0"}));
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(MidiOutTest, openClosesTheOpenDeviceFirstAndCloseFailuresAreLogged)
{
    tones->midi.MidiOut_Open(0);
    tones->midi.MidiOut_Open(-1);
    EXPECT_EQ(state.MIDI_Out_Handle, 966);
    backend.closeResult = MidiResult::StillPlaying;
    tones->midi.MidiOut_Close();
    // The handle is dropped even though the close failed, so the next close has nothing to do: no
    // call and no second entry.
    EXPECT_EQ(state.MIDI_Out_Handle, -1);
    tones->midi.MidiOut_Close();
    EXPECT_EQ(takeCalls(), (QStringList{"open 0", "close 0", "open -1", "close -1"}));
    EXPECT_EQ(errors(), QStringList{"Device still playing! Module:MidiOut_Close"});
}

TEST_F(MidiOutTest, messagesGoOnlyToAnOpenHandleAndEachFailureIsLogged)
{
    EXPECT_EQ(tones->MidiOut_NoteOn(1, 79, 127), 0);
    EXPECT_TRUE(backend.calls.isEmpty());
    tones->midi.MidiOut_Open(0);
    takeCalls();
    backend.sendResult = MidiResult::NotReady;
    // 0 comes back on failure as well as with no device open; callers learn of a failure from
    // MIDI_Result or the log.
    EXPECT_EQ(tones->MidiOut_NoteOn(1, 79, 127), 0);
    EXPECT_EQ(tones->MidiOut_NoteOff(1, 79, 127), 0);
    EXPECT_EQ(tones->MidiOut_Program(2, 17), 0);
    EXPECT_EQ(tones->midi.MIDI_Result, MidiResult::NotReady);
    // Note 79 is 0x4f and velocity 127 is 0x7f, above 0x91 for on and 0x81 for off, both on
    // channel 1.
    EXPECT_EQ(takeCalls(), (QStringList{"send 0 0x7f4f91", "send 0 0x7f4f81", "send 0 0x11c2"}));
    EXPECT_EQ(errors(), QStringList(3, QStringLiteral("Hardware not ready!  Module:MidiOut_Msg")));
}

} // namespace
