#pragma once

#include <QString>

#include <functional>

// The local devices as the link reaches them: the TNC and the radio take a text
// (set as `TNC_Text` / `RAD_Text`, then sent), and one routine sounds a DTMF tone or
// note. The station sets each hook once the device's subsystem is there; an unset
// hook does nothing, as a closed port or an unavailable tone device would.
struct DeviceHooks {
    std::function<void(const QString& text)> TNC_Send;
    std::function<void(const QString& text)> RAD_Send;
    // text: the request, whose leading number is a keypad index (0 to 15) or a note;
    // length: the tone's length in event passes. Returns when the tone has ended.
    std::function<void(const QString& text, int length)> DTMF_Play;
    // The length of a DTMF tone, as the tone settings hold it.
    std::function<int()> DTMF_Tone_Len;

    void tnc(const QString& text) const
    {
        if (TNC_Send)
            TNC_Send(text);
    }
    void radio(const QString& text) const
    {
        if (RAD_Send)
            RAD_Send(text);
    }
    void tone(const QString& text) const
    {
        if (DTMF_Play)
            DTMF_Play(text, DTMF_Tone_Len ? DTMF_Tone_Len() : 0);
    }
};
