#pragma once

#include "platform/core/Hook.h"

#include <QString>

#include <functional>

class Clock;
class CosDetector;
class EventPass;
class ReceiveList;
class Settings;
class TextBox;

// The Morse identification: the CW Id text played as notes through DTMF_Play, with
// the code table, notes and lengths of "DTMF.INI" section "CW Data". Lengths and
// pauses are counted waits (passes taken as milliseconds of the monotonic clock), so
// other handlers run while it sounds, also a second identification, which runs to its
// end inside the first.
class MorseId {
public:
    // cwId: the "CW Id" box of the Wave Id tab. None of the references is owned.
    MorseId(Settings& settings, ReceiveList& receive, EventPass& events, const Clock& clock,
            const CosDetector& cos, const TextBox& cwId);
    MorseId(const MorseId&) = delete;
    MorseId& operator=(const MorseId&) = delete;

    // From the tones: one tone (note or key number as text, length in event passes),
    // returning when it is off again; and whether the DTMF tab's "Available" box is
    // checked.
    Hook<void(const QString& text, int length)> DTMF_Play{"DTMF_Play"};
    Hook<bool()> DTMF_Available{"DTMF_Available"};

    // The last step of the tone settings' loader: when "DI NOTE" is missing, writes
    // every timing default and the whole code table.
    void Morse_Defaults();
    void Do_DTMF_Id();

private:
    Settings& settings_;
    ReceiveList& receive_;
    EventPass& events_;
    const Clock& clock_;
    const CosDetector& cos_;
    const TextBox& cwId_;
};
