/*
 * Plays the identification waves on request or at an interval, and keeps the tab's controls in
 * step with their stored settings. A change to a control is written at once by its handler;
 * Wave_Load goes the other way and reuses those handlers. Set_Play_Button decides whether an entry
 * can be used, and Wave_Play and the minute tick go by the button's enabled state. The tick adds
 * up minutes in state_.Id_Minutes and, at the interval, plays the Id wave or turns to the Morse
 * through Do_DTMF_Id.
 */
#include "tones/WaveId.h"

#include "platform/core/Clock.h"
#include "platform/core/Dialogs.h"
#include "platform/core/EventPass.h"
#include "platform/wave/WavePlayer.h"
#include "shell/Blanks.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "shell/StationState.h"
#include "shell/StoredNumber.h"
#include "tones/CosDetector.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString MainFile = QStringLiteral("Quorvane.INI");
const QString Section = QStringLiteral("WAVE");
const QString FileKeys[4] = {QStringLiteral("Id File"), QStringLiteral("Hello File"),
                             QStringLiteral("Bye File"), QStringLiteral("CW Id")};
const QString Played[3] = {QStringLiteral("SYS:Played Wave Id at:"), QStringLiteral("SYS:Played Hello at:"),
                           QStringLiteral("SYS:Played Bye at:")};
const QString None = QStringLiteral("NONE");
} // namespace

WaveId::WaveId(Settings& settings, ReceiveList& receive, const Clock& clock, const EventPass& events,
               Dialogs& dialogs, WavePlayer& player, const CosDetector& cos, StationState& state,
               QString folder)
    : settings_(settings), receive_(receive), clock_(clock), events_(events), dialogs_(dialogs),
      player_(player), cos_(cos), state_(state), folder_(std::move(folder))
{
    for (int i = 0; i < 4; ++i) {
        // Nothing names a file or a text until the settings are loaded.
        WaveBn[i].setEnabled(false);
        connect(&Wave_File[i], &TextBox::changed, this, [this, i] { Wave_File_Change(i); });
        connect(&WaveBn[i], &Button::clicked, this, [this, i] { WaveBn_Click(i); });
    }
    for (int i = 0; i < 3; ++i)
        connect(&WaveSel[i], &Button::clicked, this, [this, i] { WaveSel_Click(i); });
    connect(&Wave_Avail, &CheckBox::clicked, this, &WaveId::Wave_Avail_Click);
    connect(&Wave_Interval, &Slider::changed, this, &WaveId::Wave_Interval_Change);
    Lbl20.setCaption(QStringLiteral("Disabled"));
    Wave_Time.setInterval(TickInterval);
    connect(&Wave_Time, &QTimer::timeout, this, &WaveId::Wave_Time_Timer);
}

QString WaveId::resolved(const QString& path) const
{
    return QDir(folder_).absoluteFilePath(path);
}

void WaveId::Wave_Play(int index)
{
    // Turns away CwId (3) as well, for which Played has no entry.
    if (index < IdWave || index > ByeWave)
        return;
    // Any value but Unchecked passes here, while the minute tick asks for Checked. An enabled
    // button stands for a file that existed when the button was last set.
    if (Wave_Avail.value() == CheckBox::Unchecked || !WaveBn[index].enabled() || cos_.holdsBack())
        return;
    const QString path = Wave_File[index].text();
    // Play is sent only once the file was accepted; a failure of either step is reported with the
    // path as entered, not as resolved.
    if (!player_.setWaveFile(resolved(path)) || !player_.setWaveCommand(WavePlayer::Play)) {
        settings_.Log_Error(player_.error(), QStringLiteral("Wave_Play"));
        receive_.Show_Receive(QStringLiteral("SYS:Did Not Play ") + path);
        return;
    }
    receive_.Show_Receive(Played[index] + clock_.now().time().toString(QStringLiteral("hh:mm:ss AP")));
    if (index == IdWave)
        settings_.Log_Action(QStringLiteral("Wave Id"), QString());
}

void WaveId::Wave_Load()
{
    // A missing wave key reads as NONE, which is looked up like any other file name and so
    // normally leaves Play disabled.
    for (int i = 0; i < 4; ++i) {
        Wave_File[i].setText(
            settings_.Read_INI(MainFile, Section, FileKeys[i], i == CwId ? QString() : None));
        // The "Play" button follows the loaded text also where the text did not change.
        Set_Play_Button(i);
    }

    const int stored =
        Stored_Number(settings_.Read_INI(MainFile, Section, QStringLiteral("Interval"), QStringLiteral("0")))
            .value_or(0);
    // An interval the slider cannot show is taken as the nearest it can, and stored so.
    const int interval = std::clamp(stored, 0, MaxInterval);
    Wave_Interval.setValue(interval);
    // A stored 45 is shown as 30 and written back as 30. The call is made here because a slider
    // already standing at 30 has no change to report.
    if (interval != stored)
        Wave_Interval_Change();

    const int enabled =
        Stored_Number(settings_.Read_INI(MainFile, Section, QStringLiteral("ENABLED"), QStringLiteral("0")))
            .value_or(0);
    if (!Wave_Avail.setValue(enabled))
        Wave_Avail_Click();
    Show_Interval();
}

void WaveId::Wave_File_Change(int index)
{
    settings_.Write_INI(MainFile, Section, FileKeys[index], Wave_File[index].text());
    Set_Play_Button(index);
}

void WaveId::Set_Play_Button(int index)
{
    const QString& text = Wave_File[index].text();
    if (index == CwId) {
        WaveBn[index].setEnabled(!Trim_Blanks(text).isEmpty());
        return;
    }
    // Looked up only on load or when the text changes, so a file created afterwards enables Play
    // at the next of these.
    const QFileInfo file(resolved(text));
    WaveBn[index].setEnabled(!text.isEmpty() && file.isFile() && !file.isHidden());
}

void WaveId::WaveSel_Click(int index)
{
    const QFileInfo current(resolved(Wave_File[index].text()));
    const QString start = current.isFile() ? current.absolutePath() : folder_;
    const auto chosen = dialogs_.openFileName(QStringLiteral("Select wave file."), start,
                                              QStringLiteral("Wave File (*.WAV *.wav)"));
    if (!chosen || chosen->isEmpty())
        return;
    Wave_File[index].setText(QFileInfo(*chosen).absoluteFilePath());
}

void WaveId::WaveBn_Click(int index)
{
    if (index == CwId) {
        if (Do_DTMF_Id)
            Do_DTMF_Id();
        return;
    }
    Wave_Play(index);
}

void WaveId::Wave_Avail_Click()
{
    settings_.Write_INI(MainFile, Section, QStringLiteral("ENABLED"), Str_Number(Wave_Avail.value()));
}

void WaveId::Show_Interval()
{
    const int n = Wave_Interval.value();
    Lbl20.setCaption(n == 0 ? QStringLiteral("Disabled") : Str_Number(n) + QStringLiteral(" Minutes"));
}

void WaveId::Wave_Interval_Change()
{
    Show_Interval();
    settings_.Write_INI(MainFile, Section, QStringLiteral("Interval"),
                        QString::number(Wave_Interval.value()));
}

void WaveId::Wave_Time_Timer()
{
    // The minutes since the tick before: more than one when ticks fell inside this
    // handler's own run (an identification), which the timer then skips.
    const auto now = events_.monotonicNow();
    qint64 minutes = 1;
    if (lastTick_) {
        const auto minute = std::chrono::milliseconds(TickInterval);
        // Rounds to the nearest minute: 170 s gives (170 + 30) / 60 = 3 and 80 s gives 1, while 20
        // s gives 0, which max raises to 1.
        minutes = std::max<qint64>(1, (now - *lastTick_ + minute / 2) / minute);
    }
    // Set before each return and before the identification, so time spent switched off is not
    // added later and the length of an identification falls into the next difference.
    lastTick_ = now;

    const int n = Wave_Interval.value();
    // A tick while switched off clears the count, so the interval afterwards starts from zero.
    if (Wave_Avail.value() != CheckBox::Checked || n <= 0) {
        state_.Id_Minutes = 0;
        return;
    }
    // Past the longest interval the count has nothing more to tell.
    state_.Id_Minutes = int(std::min<qint64>(state_.Id_Minutes + minutes, MaxInterval));
    // With n = 10, the tick that brings the count from 9 to 10 identifies. Lowering the slider
    // below the count has the same effect at the next tick.
    if (state_.Id_Minutes < n)
        return;
    // The count starts again before the identification, which lets events run; the
    // minutes it lasts are counted at the next tick.
    state_.Id_Minutes = 0;
    // The Morse stands in only while the Id wave's button is disabled. When Wave_Play returns
    // early, the count is already zero and the next try comes an interval later.
    if (WaveBn[IdWave].enabled())
        Wave_Play(IdWave);
    else if (WaveBn[CwId].enabled() && Do_DTMF_Id)
        Do_DTMF_Id();
}
