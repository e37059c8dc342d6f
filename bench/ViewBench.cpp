// View benchmark: one change of tab with a 100,000-line action log chosen in the
// Files tab (the tab change reloads the list), against a plain QListView over the
// same lines read from the same file; both views shown on the offscreen platform.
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

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QStringListModel>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int FilesTab = 5;
constexpr int AboutTab = 11;

void runEvents(const std::function<bool()>& until, int boundMs = 10000)
{
    QDeadlineTimer deadline(boundMs);
    while (!until() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double minimum(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// The section line and count - 1 entries: count lines in all.
QByteArray logLines(int count)
{
    QByteArray bytes = "[Log Entries]\r\n";
    for (int i = 1; i < count; ++i)
        bytes += "19/12/96 03:04:05 PM #" + QByteArray::number(i) + "=Action:Answer User:W" +
                 QByteArray::number(i % 10) + "XYZ 127.0.0." + QByteArray::number(i % 250) + "\r\n";
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    int lines = 100000;
    int runs = 9;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray name = argv[i];
        const int value = QByteArray(argv[i + 1]).toInt();
        if (name == "--lines" && value > 0)
            lines = value;
        else if (name == "--runs" && value > 0)
            runs = value;
        else {
            std::fprintf(stderr, "usage: bench_views [--lines N] [--runs N]\n");
            return 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir folder;
    const QString ddeDir = folder.filePath(QStringLiteral("dde"));
    QDir().mkpath(ddeDir);
    QFile::setPermissions(ddeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile ini(folder.filePath(QStringLiteral("Quorvane.INI")));
    ini.open(QIODevice::WriteOnly);
    ini.write("[Quorvane]\r\nCallSign=W1AW\r\n");
    ini.close();
    const QString logPath = folder.filePath(QStringLiteral("Log.INI"));
    QFile log(logPath);
    log.open(QIODevice::WriteOnly);
    log.write(logLines(lines));
    log.close();

    QProcess standin;
    standin.start(QStringLiteral(IPHONE_STANDIN), {QStringLiteral("--dir"), ddeDir});
    QByteArray standinOut;
    runEvents([&] {
        standinOut += standin.readAllStandardOutput();
        return standinOut.contains("ready");
    });

    QtDialogs dialogs;
    QtEventPass events;
    SystemClock clock;
    DdeClient dde(ddeDir);
    QtTrayShell trayShell;
    UnameOsVersion os;
    QtClipboard clipboard;
    const TextViewer viewer;
    Joystick joystick;
    AlsaWaveSink sound;
    WavePlayer wave(sound);
    Station::Options options;
    options.folder = folder.path();
    options.ports.listen = 0;
    options.ports.caller = 0;
    options.ports.address = QStringLiteral("127.0.0.1");
    options.startTimers = false;
    Station station({dialogs, events, clock, dde, trayShell, os, clipboard, viewer, joystick, wave}, options);
    MainWindow window(station);
    if (!station.Load()) {
        std::fprintf(stderr, "the station did not start\n");
        return 1;
    }
    window.show();
    runEvents([&] { return station.state.Activated_Once; });
    // Log.INI chosen in the Files tab; the Log.INI itself is not written to meanwhile
    // (no timers run, nothing is logged).
    station.editor.INISel.setListIndex(5);
    auto* list = window.findChild<QListWidget*>(QStringLiteral("INILst"));
    bool filled = false;
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, [&filled] { filled = true; });

    // One tab change: to the Files tab, until the reloaded list has been drawn.
    const auto tabChange = [&](int to) {
        filled = false;
        QElapsedTimer timer;
        timer.start();
        window.tabs()->setCurrentIndex(to);
        runEvents([&] { return filled; });
        list->viewport()->repaint();
        return timer.nsecsElapsed() / 1e9;
    };
    std::vector<double> station_;
    for (int run = 0; run < runs; ++run) {
        tabChange(AboutTab);
        station_.push_back(tabChange(FilesTab));
    }
    const int shown = list->count();

    // The baselines: the file read and split into lines, shown by a plain list view
    // as it comes, and by one told that its rows have one height.
    const auto plainView = [&](bool uniform) {
        QListView plain;
        QStringListModel model;
        plain.setModel(&model);
        plain.setUniformItemSizes(uniform);
        plain.resize(list->size());
        plain.show();
        runEvents([&] { return plain.isVisible(); }, 1000);
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            model.setStringList({});
            QElapsedTimer timer;
            timer.start();
            QFile file(logPath);
            file.open(QIODevice::ReadOnly);
            QStringList rows;
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    rows.append(QString::fromUtf8(line.endsWith('\r') ? line.chopped(1) : line));
            model.setStringList(rows);
            plain.scrollToBottom();
            plain.viewport()->repaint();
            times.push_back(timer.nsecsElapsed() / 1e9);
        }
        return times;
    };
    const std::vector<double> bare = plainView(false);
    const std::vector<double> uniform = plainView(true);

    std::printf("one tab change with a %d-line Log.INI in the Files tab, %d runs, seconds\n", lines, runs);
    std::printf("  %-22s %12s %12s\n", "", "min", "median");
    std::printf("  %-22s %12.4f %12.4f\n", "station tab change", minimum(station_), median(station_));
    std::printf("  %-22s %12.4f %12.4f\n", "plain QListView", minimum(bare), median(bare));
    std::printf("  %-22s %12.4f %12.4f\n", "QListView, one height", minimum(uniform), median(uniform));
    std::printf("  %-22s %12.2f %12.2f\n", "ratio station/plain", minimum(station_) / minimum(bare),
                median(station_) / median(bare));
    std::printf("  %-22s %12.2f %12.2f\n", "ratio station/one h.", minimum(station_) / minimum(uniform),
                median(station_) / median(uniform));
    std::printf("lines shown: %d\n", shown);

    standin.closeWriteChannel();
    standin.terminate();
    standin.waitForFinished(2000);
    return shown == std::min(lines, IniEditor::MaxLines) ? 0 : 1;
}
