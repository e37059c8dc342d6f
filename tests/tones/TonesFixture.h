#pragma once

#include "platform/ini/IniControl.h"
#include "shell/Settings.h"
#include "shell/StationState.h"
#include "support/CountingEventPass.h"
#include "support/FakeClock.h"
#include "support/FakeMidiBackend.h"
#include "support/TempFolder.h"
#include "tones/Tones.h"

#include <gtest/gtest.h>

#include <memory>

// The tones of one station on a recording MIDI system with two output devices, in a
// fresh program folder.
struct TonesRig {
    TempFolder folder;
    IniControl ini;
    FakeClock clock;
    Settings settings{folder.path(), ini, clock};
    StationState state;
    CountingEventPass events;
    FakeMidiBackend backend;
    std::unique_ptr<Tones> tones = std::make_unique<Tones>(settings, state, events, &backend);

    TonesRig()
    {
        backend.devices = {QStringLiteral("Synth A"), QStringLiteral("Synth B")};
        // The Morse identification is not part of the rig.
        tones->dtmf.Morse_Defaults = [] {};
    }

    void storeDtmf(const QByteArray& lines)
    {
        folder.write(QStringLiteral("DTMF.INI"), "[DTMF]\r\n" + lines);
    }
    QByteArray dtmfFile() const { return folder.read(QStringLiteral("DTMF.INI")); }

    // The values of the error log, oldest first.
    QStringList errors() const
    {
        QStringList values;
        for (const QByteArray& line : folder.read(QStringLiteral("Error.INI")).split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0)
                values << QString::fromUtf8(line.mid(eq + 1)).remove(QLatin1Char('\r'));
        }
        return values;
    }

    // Everything the MIDI system has seen so far, then forgotten.
    QStringList takeCalls()
    {
        QStringList calls = backend.calls;
        backend.calls.clear();
        backend.sent.clear();
        return calls;
    }
};

struct TonesFixture : ::testing::Test, TonesRig {};
