#pragma once

#include "platform/core/Hook.h"

#include <QString>

// The local devices as the link reaches them: the TNC and the radio take a text
// (set as `TNC_Text` / `RAD_Text`, then sent), and one routine sounds a DTMF tone or
// note. The station sets each hook once the device's subsystem is there; a closed
// port or an unavailable tone device is the device's own business.
struct DeviceHooks {
    Hook<void(const QString& text)> TNC_Send{"TNC_Send"};
    Hook<void(const QString& text)> RAD_Send{"RAD_Send"};
    // text: the request, whose leading number is a keypad index (0 to 15) or a note;
    // length: the tone's length in event passes. Returns when the tone has ended.
    Hook<void(const QString& text, int length)> DTMF_Play{"DTMF_Play"};
    // The length of a DTMF tone, as the tone settings hold it.
    Hook<int()> DTMF_Tone_Len{"DTMF_Tone_Len"};

    void tnc(const QString& text) const { TNC_Send(text); }
    void radio(const QString& text) const { RAD_Send(text); }
    void tone(const QString& text) const { DTMF_Play(text, DTMF_Tone_Len()); }
};
