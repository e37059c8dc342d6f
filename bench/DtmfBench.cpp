// Times one DTMF tone on an idle station against a bare counted wait of the same
// length, in one run: RUNS tones of PASSES passes each through DTMF_Play (tones on,
// the station's MIDI output as the machine offers it), RUNS bare counted waits of
// PASSES (the event-pass helper's waitPasses, PASSES ms of the monotonic clock) and, for
// reference, RUNS loops of PASSES bare passes, interleaved. Prints the minimum and the
// median of each, in seconds, and the ratios tone / counted wait.
//
//   bench_dtmf [--runs N] [--passes P]

#include "platform/core/Clock.h"
#include "platform/core/QtEventPass.h"
#include "platform/ini/IniControl.h"
#include "shell/Settings.h"
#include "shell/StationState.h"
#include "tones/Tones.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int runs = std::max(1, argument(args, QStringLiteral("--runs"), 9));
    const int passes = std::clamp(argument(args, QStringLiteral("--passes"), 1550), 1, 32767);

    QTemporaryDir folder;
    IniControl ini;
    SystemClock clock;
    Settings settings(folder.path(), ini, clock);
    StationState state;
    QtEventPass events;
    Tones tones(settings, state, events);
    tones.dtmf.Morse_Defaults = [] {}; // no Morse identification here
    tones.Load_MIDI_Devices();
    tones.DTMF_Avail.setValue(CheckBox::Checked);
    std::printf("MIDI device open: %s\n", state.MIDI_Out_Handle == -1 ? "no" : "yes");

    std::vector<double> tone;
    std::vector<double> wait;
    std::vector<double> bare;
    for (int run = 0; run < runs; ++run) {
        wait.push_back(seconds([&] { events.waitPasses(passes); }));
        bare.push_back(seconds([&] {
            for (int i = 0; i < passes; ++i)
                events.pass();
        }));
        tone.push_back(seconds([&] { tones.DTMF_Play(QStringLiteral(" 5"), passes); }));
    }
    const Figures t = figures(tone);
    const Figures w = figures(wait);
    const Figures b = figures(bare);
    std::printf("%d runs of %d passes\n", runs, passes);
    std::printf("DTMF_Play:          min %.4f s  median %.4f s\n", t.min, t.median);
    std::printf("bare counted wait:  min %.4f s  median %.4f s\n", w.min, w.median);
    std::printf("bare event passes:  min %.4f s  median %.4f s\n", b.min, b.median);
    std::printf("ratio tone / wait:  min %.3f  median %.3f\n", t.min / w.min, t.median / w.median);
    return 0;
}
