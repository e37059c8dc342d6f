#pragma once

#include <QString>

#include <cstdint>

class EventPass;
class MidiOutput;
class Settings;
struct StationState;

// The station's one MIDI output handle (StationState::MIDI_Out_Handle, -1 while no
// device is open) and the short messages it sends. Failures go to the error log with
// the routine's label; nothing is returned to the caller.
class MidiOut {
public:
    // None of the arguments is owned; all must outlive this.
    MidiOut(MidiOutput& layer, StationState& state, Settings& settings, EventPass& events);
    MidiOut(const MidiOut&) = delete;
    MidiOut& operator=(const MidiOut&) = delete;

    // The result of the most recent MIDI call (0 success).
    int MIDI_Result = 0;

    // Closes the open handle first; a first failed attempt is retried once after
    // MidiOut_Close_Stale, and only the second failure is logged. One event pass runs
    // between the first attempt and its test, so handlers may run nested there.
    void MidiOut_Open(long id);
    void MidiOut_Close();
    // Closes the layer's fixed handle values, results ignored.
    void MidiOut_Close_Stale();
    // Sends one packed message on the open handle; nothing while none is open. 0 always.
    qint16 MidiOut_Msg(std::uint32_t message);
    qint16 MidiOut_Program(qint16 channel, qint16 program);
    qint16 MidiOut_NoteOn(qint16 channel, qint16 note, qint16 velocity);
    qint16 MidiOut_NoteOff(qint16 channel, qint16 note, qint16 velocity);
    void MidiOut_Error(qint16 code, const QString& label);

    // The error-log text of a result code.
    static QString Error_Text(int code);
    // status + channel + 256 * data1 + 65536 * data2, unchecked, kept to 32 bits.
    static std::uint32_t Pack(int status, qint16 channel, qint16 data1, qint16 data2);

    long handle() const;

private:
    MidiOutput& layer_;
    StationState& state_;
    Settings& settings_;
    EventPass& events_;
};
