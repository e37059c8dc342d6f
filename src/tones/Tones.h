#pragma once

#include "platform/midi/MidiOutput.h"
#include "tones/DtmfTones.h"
#include "tones/MidiDevices.h"
#include "tones/MidiOut.h"

#include <memory>

class EventPass;
class MidiBackend;
class Settings;
struct StationState;

// MIDI output and DTMF tones of the station: the output handle and its messages, the
// device choice and the tone settings of the DTMF tab, and the keypad.
class Tones {
public:
    // backend: the MIDI system, not owned; null for the ALSA sequencer, which the
    // tones then own. The others are not owned and must outlive this.
    Tones(Settings& settings, StationState& state, EventPass& events, MidiBackend* backend = nullptr);
    Tones(const Tones&) = delete;
    Tones& operator=(const Tones&) = delete;
    ~Tones();

private:
    std::unique_ptr<MidiBackend> ownBackend_;
    MidiOutput layer_;

public:
    MidiOut midi;
    DtmfTones dtmf;
    MidiDevices devices;

    // What the other subsystems use.
    CheckBox& DTMF_Avail = dtmf.DTMF_Avail;
    const qint16& DTMF_Tone_Len = dtmf.DTMF_Tone_Len;
    void DTMF_Play(const QString& text, int length) { dtmf.DTMF_Play(text, length); }
    qint16 MidiOut_NoteOn(qint16 channel, qint16 note, qint16 velocity)
    {
        return midi.MidiOut_NoteOn(channel, note, velocity);
    }
    qint16 MidiOut_NoteOff(qint16 channel, qint16 note, qint16 velocity)
    {
        return midi.MidiOut_NoteOff(channel, note, velocity);
    }
    qint16 MidiOut_Program(qint16 channel, qint16 program) { return midi.MidiOut_Program(channel, program); }

    // Start-up step: the devices, the stored choice, the tone settings, "Available".
    void Load_MIDI_Devices() { devices.Load_MIDI_Devices(); }
    // Unload step: the device is closed.
    void MidiOut_Close() { midi.MidiOut_Close(); }
};
