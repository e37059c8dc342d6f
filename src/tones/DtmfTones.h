#pragma once

#include "platform/core/Button.h"
#include "platform/core/CheckBox.h"
#include "platform/core/Hook.h"

#include <QObject>
#include <QString>

#include <functional>

class EventPass;
class MidiOut;
class Settings;

// The tone settings of "DTMF.INI" and the one routine that sounds a tone. A tone is a
// row note on channel 1 and a column note on channel 2 for the sixteen DTMF keys,
// or one raw note on channel 1 for any other number; its length is a count of event
// passes, each taken as 1 ms of the monotonic clock, during which other handlers run.
class DtmfTones : public QObject {
    Q_OBJECT
public:
    // None of the arguments is owned; all must outlive this.
    DtmfTones(Settings& settings, MidiOut& midi, EventPass& events);

    // "Available": tones sound only while it is not clear. Its click handler belongs
    // to the device choice.
    CheckBox DTMF_Avail;
    // The keypad, by key number; a press sounds that key for DTMF_Tone_Len passes.
    Button DTMF[16];

    qint16 DTMF_Tone_Len = 0;
    qint16 DTMF_Row_Note[4] = {77, 79, 80, 82};
    qint16 DTMF_Col_Note[4] = {63, 64, 66, 68};
    qint16 MIDI_Instrument = 0;
    // Set while a tone sounds; a request meanwhile is dropped.
    bool Tone_Busy = false;

    // The Morse defaults step that ends the loading of the tone settings.
    Hook<void()> Morse_Defaults{"Morse_Defaults"};

    // Reads the tone settings; a missing, empty or "UNKNOWN" key takes its default,
    // which is written back.
    void DTMF_Load();
    // Sounds the key or note that text begins with for length event passes. Returns
    // when the note is off again; a nested call during the wait returns at once.
    void DTMF_Play(const QString& text, int length);

private:
    Settings& settings_;
    MidiOut& midi_;
    EventPass& events_;
};
