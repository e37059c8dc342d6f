#pragma once

#include "platform/core/Button.h"
#include "platform/core/CheckBox.h"
#include "platform/core/Label.h"
#include "platform/core/Slider.h"
#include "platform/core/TextBox.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class CosDetector;
class Dialogs;
class EventPass;
class ReceiveList;
class Settings;
class WavePlayer;
struct StationState;

// The "Wave Id" tab: the Id, Hello and Bye waves with their "Play" and "Select"
// buttons, the CW Id text, the identification interval and its minute timer.
// Settings in "Quorvane.INI" section "WAVE", each stored as its control changes.
class WaveId : public QObject {
    Q_OBJECT
public:
    static constexpr int IdWave = 0;
    static constexpr int HelloWave = 1;
    static constexpr int ByeWave = 2;
    static constexpr int CwId = 3;
    static constexpr int TickInterval = 60000; // ms
    static constexpr int MaxInterval = 30;     // minutes

    // folder: the program folder, where the file dialog opens and relative paths start.
    // events: the loop whose monotonic clock measures the time between two ticks.
    WaveId(Settings& settings, ReceiveList& receive, const Clock& clock, const EventPass& events,
           Dialogs& dialogs, WavePlayer& player, const CosDetector& cos, StationState& state, QString folder);

    CheckBox Wave_Avail;
    TextBox Wave_File[4];
    Button WaveBn[4]{Button(QStringLiteral("Play")), Button(QStringLiteral("Play")),
                     Button(QStringLiteral("Play")), Button(QStringLiteral("Play"))};
    Button WaveSel[3]{Button(QStringLiteral("Select")), Button(QStringLiteral("Select")),
                      Button(QStringLiteral("Select"))};
    Slider Wave_Interval{0, MaxInterval};
    Label Lbl20;
    QTimer Wave_Time;

    // The Morse identification, from its own part.
    std::function<void()> Do_DTMF_Id;

    // 0 Id, 1 Hello, 2 Bye. Never reports to the caller; returns without waiting
    // for the end of the sound.
    void Wave_Play(int index);
    void Wave_Load();
    // One tick of the minute timer. It counts the minutes that passed since the tick
    // before, to the nearest minute and at least one: the timer does not fire while
    // its own tick runs, so a tick that fell inside an identification counts here.
    void Wave_Time_Timer();
    // A start counts its first tick as one minute, whatever time passed before it.
    void startTimer()
    {
        lastTick_.reset();
        Wave_Time.start();
    }
    void stopTimer() { Wave_Time.stop(); }

private:
    void Wave_File_Change(int index);
    // Enabled while the wave box names an existing ordinary file, or the CW Id is not blank.
    void Set_Play_Button(int index);
    void WaveSel_Click(int index);
    void WaveBn_Click(int index);
    void Wave_Avail_Click();
    void Wave_Interval_Change();
    void Show_Interval();
    QString resolved(const QString& path) const;

    Settings& settings_;
    ReceiveList& receive_;
    const Clock& clock_;
    const EventPass& events_;
    Dialogs& dialogs_;
    WavePlayer& player_;
    const CosDetector& cos_;
    StationState& state_;
    QString folder_;
    std::optional<std::chrono::microseconds> lastTick_;
};
