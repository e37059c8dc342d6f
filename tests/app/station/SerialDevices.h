#pragma once

#include "ports/Pty.h"
#include "support/TempFolder.h"

#include <QString>
#include <QtGlobal>

// A station's TNC and radio as two pseudo-terminals: "Comm 1" (COM1) is the TNC at
// 1200 baud and "Comm 3" (COM3) the radio at 4800 baud, both ticked "Available", so
// start-up opens them. COM1 and COM3 name the pseudo-terminals until this ends; the
// fixture ends its station first.
struct SerialDevices {
    Pty tnc;
    Pty radio;

    SerialDevices() = default;
    SerialDevices(const SerialDevices&) = delete;
    SerialDevices& operator=(const SerialDevices&) = delete;
    ~SerialDevices()
    {
        qunsetenv("COM1");
        qunsetenv("COM3");
    }

    // Points COM1 and COM3 at the pseudo-terminals and stores both ports' settings in
    // the program folder; false when a pseudo-terminal or a file could not be made.
    [[nodiscard]] bool plugIn(const TempFolder& folder) const
    {
        if (!tnc.ok() || !radio.ok())
            return false;
        qputenv("COM1", tnc.name().toLocal8Bit());
        qputenv("COM3", radio.name().toLocal8Bit());
        return folder.write(QStringLiteral("TNC.INI"),
                            "[TNC]\r\nPORT=COMM 1\r\nBAUD=1200\r\nENABLED= 1\r\n") &&
               folder.write(QStringLiteral("RADIO.INI"),
                            "[RADIO]\r\nPORT=COMM 3\r\nBAUD=4800\r\nENABLED= 1\r\n");
    }
};
