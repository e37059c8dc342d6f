#pragma once

#include "app/MainWindow.h"
#include "app/QtClipboard.h"
#include "app/QtDialogs.h"
#include "app/QtTrayShell.h"
#include "app/station/Station.h"
#include "platform/core/Clock.h"
#include "platform/core/QtEventPass.h"
#include "platform/dde/DdeClient.h"
#include "platform/desktop/TextViewer.h"
#include "platform/desktop/UnameOsVersion.h"
#include "platform/joystick/Joystick.h"
#include "platform/wave/AlsaWaveSink.h"
#include "platform/wave/WavePlayer.h"

#include <QProcess>
#include <QString>

#include <functional>
#include <memory>

// Runs the events until the condition holds or the bound has passed.
void runEvents(const std::function<bool()>& until, int boundMs = 5000);

// A station as the program builds it, for the benchmarks: the real platform layers,
// talking to the stand-in voice program started on a DDE folder below its program
// folder, links on loopback ports the system picks, the window shown on the
// offscreen platform, the call sign W1AW stored in its program folder.
class BenchStation {
public:
    BenchStation(const QString& folder, bool startTimers);
    ~BenchStation();
    BenchStation(const BenchStation&) = delete;
    BenchStation& operator=(const BenchStation&) = delete;

    // Starts the stand-in and the station and shows the window; false (and why, on
    // standard error) when one of them did not start.
    bool start();

    Station& station() { return *station_; }
    MainWindow& window() { return *window_; }

private:
    QString ddeDir_;
    QProcess standin_;
    QtDialogs dialogs_;
    QtEventPass events_;
    SystemClock clock_;
    DdeClient dde_;
    QtTrayShell trayShell_;
    UnameOsVersion os_;
    QtClipboard clipboard_;
    const TextViewer viewer_;
    Joystick joystick_;
    AlsaWaveSink sound_;
    WavePlayer wave_{sound_};
    std::unique_ptr<Station> station_;
    std::unique_ptr<MainWindow> window_;
};
