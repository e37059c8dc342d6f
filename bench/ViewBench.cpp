// View benchmark: one change of tab with a 100,000-line action log chosen in the
// Files tab (the tab change reloads the list), against a plain QListView over the
// same lines read from the same file; both views shown on the offscreen platform.
#include "BenchStation.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QListWidget>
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
    const QString logPath = folder.filePath(QStringLiteral("Log.INI"));
    // No timers: nothing writes to the log while the runs read it.
    BenchStation bench(folder.path(), false);
    if (!bench.start())
        return 1;
    // The long log is written once the station has started: its start-up entry would
    // otherwise move a log past the generation size aside and begin a fresh one.
    QFile log(logPath);
    log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    log.write(logLines(lines));
    log.close();
    Station& station = bench.station();
    MainWindow& window = bench.window();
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

    return shown == std::min(lines, IniEditor::MaxLines) ? 0 : 1;
}
