/*
 * Opens and closes the one MIDI output handle and sends packed note and program messages on it.
 * The handle lives in the shared StationState, where -1 means none, so MidiOut_Msg and
 * MidiOut_Close test it first. The note and program methods pack their arguments and go through
 * MidiOut_Msg, which keeps the layer's result in MIDI_Result and logs a failure.
 */
#include "tones/MidiOut.h"

#include "platform/core/EventPass.h"
#include "platform/midi/MidiOutput.h"
#include "shell/Settings.h"
#include "shell/StationState.h"

MidiOut::MidiOut(MidiOutput& layer, StationState& state, Settings& settings, EventPass& events)
    : layer_(layer), state_(state), settings_(settings), events_(events)
{
}

long MidiOut::handle() const
{
    return state_.MIDI_Out_Handle;
}

void MidiOut::MidiOut_Open(long id)
{
    MidiOut_Close();
    MIDI_Result = layer_.open(id, state_.MIDI_Out_Handle);
    events_.pass();
    if (MIDI_Result == 0)
        return;
    MidiOut_Close_Stale();
    MIDI_Result = layer_.open(id, state_.MIDI_Out_Handle);
    if (MIDI_Result != 0) {
        MidiOut_Error(qint16(MIDI_Result), QStringLiteral("MidiOut_Open"));
        // Later messages are then dropped instead of going to a handle that was not opened.
        state_.MIDI_Out_Handle = -1;
    }
}

void MidiOut::MidiOut_Close()
{
    if (state_.MIDI_Out_Handle == -1)
        return;
    MIDI_Result = layer_.close(state_.MIDI_Out_Handle);
    if (MIDI_Result != 0)
        MidiOut_Error(qint16(MIDI_Result), QStringLiteral("MidiOut_Close"));
    // The handle is given up even when the close failed, so the next close or message does
    // nothing.
    state_.MIDI_Out_Handle = -1;
}

void MidiOut::MidiOut_Close_Stale()
{
    // Neither the log nor MIDI_Result takes these results.
    for (long stale : MidiOutput::HandleValues)
        layer_.close(stale);
    state_.MIDI_Out_Handle = -1;
}

qint16 MidiOut::MidiOut_Msg(std::uint32_t message)
{
    if (state_.MIDI_Out_Handle == -1)
        return 0;
    MIDI_Result = layer_.shortMessage(state_.MIDI_Out_Handle, message);
    if (MIDI_Result != 0)
        MidiOut_Error(qint16(MIDI_Result), QStringLiteral("MidiOut_Msg"));
    return 0;
}

// Note 79 at velocity 127 on channel 1 gives 0x90 + 1 + 256 * 79 + 65536 * 127 = 0x7F4F91. A
// channel outside 0..15 would carry into the status bits, so callers must keep to that range.
std::uint32_t MidiOut::Pack(int status, qint16 channel, qint16 data1, qint16 data2)
{
    // Wide enough for any 16-bit arguments; the message keeps the low 32 bits.
    const long long value = status + channel + 256LL * data1 + 65536LL * data2;
    return static_cast<std::uint32_t>(value);
}

qint16 MidiOut::MidiOut_Program(qint16 channel, qint16 program)
{
    return MidiOut_Msg(Pack(0xC0, channel, program, 0));
}

qint16 MidiOut::MidiOut_NoteOn(qint16 channel, qint16 note, qint16 velocity)
{
    return MidiOut_Msg(Pack(0x90, channel, note, velocity));
}

qint16 MidiOut::MidiOut_NoteOff(qint16 channel, qint16 note, qint16 velocity)
{
    return MidiOut_Msg(Pack(0x80, channel, note, velocity));
}

QString MidiOut::Error_Text(int code)
{
    static const struct {
        int code;
        const char* text;
    } texts[] = {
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
    };
    for (const auto& entry : texts)
        if (entry.code == code)
            return QString::fromLatin1(entry.text);
    // A code that the table lacks, such as 1 or 70, ends here.
    return QStringLiteral("Unexpected error!");
}

void MidiOut::MidiOut_Error(qint16 code, const QString& label)
{
    settings_.Log_Error(Error_Text(code), label);
}
