#pragma once

#include "app/station/Station.h"
#include "platform/dde/DdeClient.h"
#include "platform/desktop/TextViewer.h"
#include "platform/joystick/Joystick.h"
#include "platform/wave/WavePlayer.h"
#include "support/CountingEventPass.h"
#include "support/FakeClipboard.h"
#include "support/FakeClock.h"
#include "support/FakeMidiBackend.h"
#include "support/FakeOsVersion.h"
#include "support/FakeTrayShell.h"
#include "support/FakeWaveSink.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/ThreadedDdeServer.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

// One station in a fresh program folder, with a scripted Internet Phone on its own
// thread, scripted dialogs, a fixed clock and fake desktop and MIDI layers. The link binds
// loopback ports the system picks; the window's timers do not run by themselves.
struct StationFixture : ::testing::Test {
    TempFolder folder;
    TempFolder ddeDir;
    ScriptedDialogs dialogs;
    CountingEventPass events;
    FakeClock clock;
    FakeTrayShell trayShell;
    FakeOsVersion os;
    FakeClipboard clipboard;
    FakeMidiBackend midi;
    TextViewer viewer{viewerEnvironment()};
    // No joystick at this path; waves go to the recording sink.
    Joystick joystick{folder.file(QStringLiteral("js0"))};
    FakeWaveSink sound;
    WavePlayer wave{sound};
    std::unique_ptr<ThreadedDdeServer> iphone = std::make_unique<ThreadedDdeServer>(ddeDir.path());
    DdeClient dde{ddeDir.path()};
    std::unique_ptr<Station> station;
    int ended = 0;

    // The station's options: this folder, loopback ports the system picks, no timers of
    // their own, the fake MIDI backend.
    Station::Options stationOptions()
    {
        Station::Options options;
        options.folder = folder.path();
        options.ports.listen = 0;
        options.ports.caller = 0;
        options.ports.address = QStringLiteral("127.0.0.1");
        options.startTimers = false;
        options.midi = &midi;
        return options;
    }

    void SetUp() override
    {
        QFile::setPermissions(ddeDir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(iphone->listening());
        station = std::make_unique<Station>(platform(), stationOptions());
        station->endProgram = [this] { ++ended; };
    }

    StationPlatform platform()
    {
        return StationPlatform{dialogs, events, clock, dde, trayShell, os, clipboard, viewer, joystick, wave};
    }

    // The viewer is an xdg-open of the test's own that records the file it was asked
    // to show.
    QProcessEnvironment viewerEnvironment() const
    {
        const QString bin = folder.file(QStringLiteral("bin"));
        QDir().mkpath(bin);
        const QString script = bin + QStringLiteral("/xdg-open");
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$1\")/viewer.log\"\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
        return env;
    }

    void storeCallSign(const QByteArray& callSign)
    {
        folder.write(QStringLiteral("Quorvane.INI"), "[Quorvane]\r\nCallSign=" + callSign + "\r\n");
    }

    // The five lines of the start-up banner.
    static QStringList banner()
    {
        const QString stars = QStringLiteral("SYS:") + QString(61, QLatin1Char('*'));
        return {stars, QStringLiteral("SYS:Quorvane - Quorvane (32-Bit for Win95)"),
                QStringLiteral("SYS:Quorvane - Version:5.0.84"), stars, stars};
    }

    QStringList rcv() const { return station->receive.Rcv.items(); }
    QByteArray log() const { return folder.read(QStringLiteral("Log.INI")); }
};
