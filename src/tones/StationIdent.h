#pragma once

#include "tones/CosDetector.h"
#include "tones/MorseId.h"
#include "tones/WaveId.h"

#include <QString>

class Clock;
class Dialogs;
class EventPass;
class Joystick;
class ReceiveList;
class Settings;
class WavePlayer;
struct StationState;
struct StatusBar;

// The station's identification and busy detection: COS detection on the joystick,
// the Morse identification and the waves of the "Wave Id" tab with their interval.
// The platform components (joystick, wave player) are not owned.
class StationIdent {
public:
    struct Platform {
        EventPass& events;
        const Clock& clock;
        Dialogs& dialogs;
        Joystick& joystick;
        WavePlayer& wave;
    };

    StationIdent(Settings& settings, ReceiveList& receive, StatusBar& status, StationState& state,
                 Platform platform, const QString& folder);
    StationIdent(const StationIdent&) = delete;
    StationIdent& operator=(const StationIdent&) = delete;

    CosDetector cos;
    WaveId wave;
    MorseId morse;

    void Wave_Play(int index) { wave.Wave_Play(index); }
    void Do_DTMF_Id() { morse.Do_DTMF_Id(); }
};
