// Times the station program from its start to its first shown window, with a full
// set of INI files, and reads its resident memory at that moment; the baseline, in
// the same run, is a bare Qt program that shows a window of twelve empty tabs.
// Each is started RUNS times, interleaved; the program prints the minimum and the
// median of each and the ratios station / bare.
//
//   bench_startup [--runs N] [--users N] [--log N]

#include "BenchTiming.h"
#include "support/ProcessStatus.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The baseline program: a window of twelve empty tabs, told when shown.
int bare(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    // Made without a parent; setCentralWidget hands it to the window, which deletes it.
    auto* tabs = new QTabWidget;
    for (int i = 0; i < 12; ++i)
        tabs->addTab(new QWidget, QStringLiteral("Tab %1").arg(i + 1));
    window.setCentralWidget(tabs);
    window.show();
    // A zero timer fires only once exec() runs the events, so the line marks a window whose event
    // loop is already turning. The text goes to standard error, with its line end, because
    // startUntilShown looks for exactly that there.
    QTimer::singleShot(0, [] {
        std::fprintf(stderr, "window shown\n");
        std::fflush(stderr);
    });
    return QApplication::exec();
}

// A negative time marks a program that never reported its window; main tests for it before it uses
// either figure.
struct Sample {
    double seconds = -1;
    qint64 kib = 0;
};

// Starts the program and waits for its "window shown"; then ends it.
Sample startUntilShown(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    // Started before the process is, so the cost of creating and loading it is part of the figure.
    timer.start();
    p.start(program, args);
    QByteArray said;
    Sample s;
    // Ends after 60 seconds, or sooner when the program stops by itself, so a crash at start-up
    // does not use up the whole wait.
    while (timer.elapsed() < 60000 && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(50);
        said += p.readAllStandardError();
        if (said.contains("window shown\n")) {
            s.seconds = double(timer.nsecsElapsed()) / 1e9;
            // The memory can be read only while the process lives, so this comes before
            // terminate().
            s.kib = residentKiB(p.processId());
            break;
        }
    }
    p.terminate();
    // The program gets ten seconds to close by itself before it is killed. The wait after that
    // lets a killed process finish, so that it does not run into the next measurement.
    if (!p.waitForFinished(10000))
        p.kill();
    p.waitForFinished(2000);
    return s;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // WriteOnly alone empties an existing file, which is what lets a repeated fullSet drop the
    // entries a station run has added.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// The seven INI files as a station that has run for a while holds them.
void fullSet(const QString& folder, int users, int logEntries)
{
    write(folder + QStringLiteral("/Quorvane.INI"),
          "[Quorvane]\r\nCallSign=W1AW\r\nCall Server Method= 0\r\n[Mode]\r\nReceiver= 1\r\n");
    write(folder + QStringLiteral("/RADIO.INI"), "[RADIO]\r\nPORT=COMM 3\r\nBAUD=4800\r\nENABLED= 0\r\n");
    write(folder + QStringLiteral("/TNC.INI"), "[TNC]\r\nPORT=COMM 1\r\nBAUD=1200\r\nENABLED= 0\r\n");
    write(folder + QStringLiteral("/DTMF.INI"), "[DTMF]\r\nDevice= 0\r\n");
    QByteArray list = "[ValidUsers]\r\n";
    // The numbers are not padded: user 7 is "K7ABC". With users at 0 or below, only the section
    // header is written.
    for (int i = 0; i < users; ++i)
        list += "K" + QByteArray::number(i) + "ABC=Validated thru QRZ\r\n";
    write(folder + QStringLiteral("/Users.INI"), list);
    QByteArray log = "[Log Entries]\r\n";
    QByteArray errors = "[Error Entries]\r\n";
    for (int i = 0; i < logEntries; ++i) {
        // All entries carry the same date and time, so the number is what keeps the keys apart; it
        // starts at 2, the key of entry 0 ending in "#2".
        const QByteArray key = "01/02/97 03:04:05 PM #" + QByteArray::number(i + 2);
        log += key + "=Action:PreValidate User:K" + QByteArray::number(i) + "ABC\r\n";
        // Every twentieth entry also gets an error under the same key, from entry 0 on: 20000 log
        // entries give 1000 errors, the second of them under "#22".
        if (i % 20 == 0)
            errors += key + "=Connection refused Module:Validate\r\n";
    }
    write(folder + QStringLiteral("/Log.INI"), log);
    write(folder + QStringLiteral("/Error.INI"), errors);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return bare(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int runs = std::max(1, argument(args, QStringLiteral("--runs"), 7));
    const int users = argument(args, QStringLiteral("--users"), 10000);
    const int logEntries = argument(args, QStringLiteral("--log"), 20000);

    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("station"));
    const QString dde = root.filePath(QStringLiteral("dde"));
    QDir().mkpath(folder);
    QDir().mkpath(dde);
    QFile::setPermissions(dde, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    fullSet(folder, users, logEntries);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DDE_DIR"), dde);
    env.insert(QStringLiteral("QUORVN32_REPORT_SHOWN"), QStringLiteral("1"));
    QProcess standin;
    standin.setProcessEnvironment(env);
    standin.start(QStringLiteral(IPHONE_STANDIN), {QStringLiteral("--dir"), dde});
    QByteArray ready;
    QElapsedTimer waited;
    waited.start();
    while (!ready.contains("ready") && waited.elapsed() < 10000) {
        standin.waitForReadyRead(100);
        ready += standin.readAllStandardOutput();
    }
    if (!ready.contains("ready")) {
        std::fprintf(stderr, "the stand-in voice program did not start\n");
        return 1;
    }

    std::vector<double> stationTime, bareTime;
    std::vector<qint64> stationKib, bareKib;
    for (int run = 0; run < runs; ++run) {
        const Sample s = startUntilShown(
            QStringLiteral(QUORVN32_BIN),
            {QStringLiteral("--folder"), folder, QStringLiteral("--address"), QStringLiteral("127.0.0.1")},
            env);
        const Sample b =
            startUntilShown(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")}, env);
        if (s.seconds < 0 || b.seconds < 0) {
            std::fprintf(stderr, "a program did not show its window (run %d)\n", run + 1);
            return 1;
        }
        stationTime.push_back(s.seconds);
        stationKib.push_back(s.kib);
        bareTime.push_back(b.seconds);
        bareKib.push_back(b.kib);
        // Keep the station's own entries of this run out of the next one's files.
        fullSet(folder, users, logEntries);
    }
    standin.terminate();
    standin.waitForFinished(5000);

    const Figures st = figures(stationTime), bt = figures(bareTime);
    const Figures sm = figures(std::vector<double>(stationKib.begin(), stationKib.end()));
    const Figures bm = figures(std::vector<double>(bareKib.begin(), bareKib.end()));
    std::printf("start-up to the first shown window, %d runs (%d users listed, %d log entries)\n", runs,
                users, logEntries);
    std::printf("  %-24s %12s %12s\n", "", "min", "median");
    std::printf("  %-24s %10.3f s %10.3f s\n", "station", st.min, st.median);
    std::printf("  %-24s %10.3f s %10.3f s\n", "bare window", bt.min, bt.median);
    std::printf("  %-24s %12.2f %12.2f\n", "ratio station / bare", st.min / bt.min, st.median / bt.median);
    std::printf("resident memory at the first shown window\n");
    std::printf("  %-24s %8.0f KiB %8.0f KiB\n", "station", sm.min, sm.median);
    std::printf("  %-24s %8.0f KiB %8.0f KiB\n", "bare window", bm.min, bm.median);
    std::printf("  %-24s %12.2f %12.2f\n", "ratio station / bare", sm.min / bm.min, sm.median / bm.median);
    return 0;
}
