#pragma once

#include "platform/core/Hook.h"

#include <QString>

// The local TNC as the link subsystem reaches it: through the serial side's
// TNC_Text and TNC_Send, and only while the TNC port is open.
struct TncAccess {
    // Sets TNC_Text to the text and sends it; a text that begins with Ctrl-C goes
    // out as the TNC's break.
    Hook<void(const QString&)> TNC_Send{"TNC_Send"};
    // Whether the TNC port is open (the TNC is available).
    Hook<bool()> TNC_Open{"TNC_Open"};

    bool open() const { return TNC_Open(); }
    // The break (Ctrl-C), then "MYCALL " and the call sign.
    void Give_Call_Sign(const QString& callSign) const
    {
        TNC_Send(QString(QChar(3)));
        TNC_Send(QStringLiteral("MYCALL ") + callSign);
    }
};
