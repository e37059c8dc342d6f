/*
 * Builds one identification part for each test and wires it to recording and scripted parts, so a
 * test can work its controls and then read what was sounded, shown and stored. The settings, the
 * received list and the folder come from the ShellParts base, which is constructed before the
 * members here. SetUp replaces the Morse tone calls with hooks; a struct that overrides SetUp has
 * to call this one first, or no tones are recorded.
 */
#pragma once

#include "JoystickPipe.h"
#include "platform/core/CheckBox.h"
#include "platform/core/OptionGroup.h"
#include "platform/ini/IniControl.h"
#include "platform/joystick/Joystick.h"
#include "platform/wave/WavePlayer.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "shell/StationState.h"
#include "shell/StatusBar.h"
#include "support/CountingEventPass.h"
#include "support/FakeClock.h"
#include "support/FakeWaveSink.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "tones/StationIdent.h"

#include <QtEndian>

#include "support/ShellParts.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The identification part of one station in a fresh program folder: a joystick on a
// named pipe, waves into a recording sink, tones recorded by the DTMF_Play hook.
struct IdentFixture : ::testing::Test, ShellParts {
    StatusBar status;
    StationState state;
    CountingEventPass events;
    ScriptedDialogs dialogs;
    // Declared ahead of the joystick, which takes the pipe's path in its initializer: members are
    // built in declaration order.
    JoystickPipe pipe;
    Joystick joystick{pipe.path};
    FakeWaveSink sink;
    WavePlayer player{sink};
    StationIdent ident{settings,     receive, status, state, {events, clock, dialogs, joystick, player},
                       folder.path()};

    // The hook reads this at each call, so a test can switch the tones off midway.
    bool dtmfAvailable = true;
    std::vector<std::pair<QString, int>> tones;

    void SetUp() override
    {
        ASSERT_TRUE(pipe.ready());
        ident.morse.DTMF_Available = [this] { return dtmfAvailable; };
        ident.morse.DTMF_Play = [this](const QString& text, int length) { tones.emplace_back(text, length); };
    }

    QStringList rcv() const { return receive.Rcv.items(); }
    QByteArray file(const char* name) const { return folder.read(QString::fromLatin1(name)); }
    QString read(const QString& file, const QString& section, const QString& key)
    {
        // No test expects the value MISSING, so an absent key cannot pass for a stored one.
        return settings.Read_INI(file, section, key, QStringLiteral("MISSING"));
    }

    // A small PCM wave file: 16-bit mono (8000 Hz unless told), `frames` samples of a ramp.
    QString writeWave(const QString& name, int frames = 800, quint32 rate = 8000) const
    {
        QByteArray data;
        for (int i = 0; i < frames; ++i) {
            // Runs from -15000 (i = 0) to 14700 (i = 99) and repeats, within 16 bits; the low byte
            // is appended first.
            const qint16 s = qint16((i % 100) * 300 - 15000);
            data.append(char(s & 0xff)).append(char((s >> 8) & 0xff));
        }
        auto le32 = [](quint32 v) {
            QByteArray b(4, '\0');
            qToLittleEndian(v, b.data());
            return b;
        };
        auto le16 = [](quint16 v) {
            QByteArray b(2, '\0');
            qToLittleEndian(v, b.data());
            return b;
        };
        // The RIFF size is 36 header bytes plus the data: 800 frames give 1600 data bytes and a
        // size of 1636. The helpers return arrays of fixed length, so their zero bytes survive the
        // concatenation.
        QByteArray wave = "RIFF" + le32(36 + quint32(data.size())) + "WAVEfmt " + le32(16) + le16(1) +
                          le16(1) + le32(rate) + le32(rate * 2) + le16(2) + le16(16) + "data" +
                          le32(quint32(data.size())) + data;
        folder.write(name, wave);
        return folder.file(name);
    }
};
