/*
 * Wires the identification parts together: the CW Id button or the minute tick in wave reaches
 * morse through a callback, and morse reads its text from wave's box.
 */
#include "tones/StationIdent.h"

StationIdent::StationIdent(Settings& settings, ReceiveList& receive, StatusBar& status, StationState& state,
                           Platform platform, const QString& folder)
    : cos(settings, receive, status, platform.events, platform.joystick),
      wave(settings, receive, platform.clock, platform.events, platform.dialogs, platform.wave, cos, state,
           folder),
      morse(settings, receive, platform.events, platform.clock, cos, wave.Wave_File[WaveId::CwId])
{
    wave.Do_DTMF_Id = [this] { morse.Do_DTMF_Id(); };
}
