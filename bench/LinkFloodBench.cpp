// Link flood benchmark: a loopback peer floods a station (window up offscreen,
// timers ticking, a second connection chatting) with "CHAT:" lines and a closing
// "DTMF:" line, and times round trips of single "DTMF:" lines; the same against a
// bare QTcpSocket line reader in the same run.
#include "BareReader.h"
#include "BenchStation.h"
#include "FloodPeer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

struct Options {
    int lines = 100000;
    int runs = 5;
    int trips = 2000;
};

// Runs work on its own thread while the GUI thread runs an event loop. (A loop of its
// own: the application's quit would close the window, which ends the station.)
void whileLoopRuns(const std::function<void()>& work)
{
    QEventLoop loop;
    std::thread thread([&work, &loop] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    thread.join();
}

// One flood on a new connection to port, with a second connection chatting
// meanwhile; lines per second, or -1 when it did not complete. greeting: what a new
// connection receives first.
double floodOnce(quint16 port, const QByteArray& greeting, const QByteArray& flood, int lines)
{
    double seconds = -1;
    whileLoopRuns([&] {
        FloodPeer peer;
        FloodPeer chatter;
        if (!peer.connectTo(port) || (!greeting.isEmpty() && !peer.readUntil(greeting)))
            return;
        std::atomic<bool> done = false;
        std::thread chat([&] {
            if (!chatter.connectTo(port))
                return;
            while (!done) {
                chatter.writeAll("CHAT:another station\n\r");
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        seconds = peer.flood(flood);
        done = true;
        chat.join();
    });
    return seconds > 0 ? (lines + 1) / seconds : -1;
}

std::vector<double> roundTrips(quint16 port, const QByteArray& greeting, int trips)
{
    std::vector<double> times;
    whileLoopRuns([&] {
        FloodPeer peer;
        if (peer.connectTo(port) && (greeting.isEmpty() || peer.readUntil(greeting)))
            times = peer.roundTrips(trips);
    });
    return times;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts a new peak of resident memory (Linux: "5" to clear_refs).
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray name = argv[i];
        const int value = QByteArray(argv[i + 1]).toInt();
        if (value <= 0)
            return false;
        if (name == "--lines")
            options.lines = value;
        else if (name == "--runs")
            options.runs = value;
        else if (name == "--trips")
            options.trips = value;
        else
            return false;
    }
    return argc % 2 == 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_link_flood [--lines N] [--runs N] [--trips N]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir folder;
    BenchStation bench(folder.path(), true);
    if (!bench.start())
        return 1;
    Station& station = bench.station();
    // Built before the first figure of memory: the peer's buffer is not the station's.
    const QByteArray flood = FloodPeer::floodBytes(options.lines);
    const long rssBefore = statusKb("VmRSS:");

    const quint16 stationPort = station.link.IPD.boundPort();
    const QByteArray greeting = "CALLSIGN:W1AW\n\rCALLSIGN:W1AW\n\r";
    const auto stationIdle = [&] {
        runEvents([&] { return !station.link.IPD.isConnected(1) && !station.link.IPD.isConnected(2); });
    };
    BareReader bare;
    // Station and bare reader take turns, so that a change in the machine's load
    // falls on both alike.
    struct {
        std::vector<double> rates;
        std::vector<double> trips;
    } stationFigures, bareFigures;
    std::vector<double> pairRatios;
    // The bare reader's buffers stay with the process after its turns; what counts
    // is how far each station flood raises the peak over the level it began at.
    long peakRise = 0;
    for (int run = 0; run < options.runs; ++run) {
        const long startRss = statusKb("VmRSS:");
        resetPeak();
        const double stationRate = floodOnce(stationPort, greeting, flood, options.lines);
        stationIdle();
        peakRise = std::max(peakRise, statusKb("VmHWM:") - startRss);
        const double bareRate = floodOnce(bare.port(), {}, flood, options.lines);
        if (stationRate > 0 && bareRate > 0) {
            stationFigures.rates.push_back(stationRate);
            bareFigures.rates.push_back(bareRate);
            pairRatios.push_back(stationRate / bareRate);
        }
    }
    const int shown = station.receive.Rcv.listCount();
    stationFigures.trips = roundTrips(stationPort, greeting, options.trips);
    stationIdle();
    bareFigures.trips = roundTrips(bare.port(), {}, options.trips);

    if (stationFigures.rates.size() != size_t(options.runs) ||
        bareFigures.rates.size() != size_t(options.runs)) {
        std::fprintf(stderr, "a flood did not complete\n");
        return 1;
    }
    std::printf("flood of %d CHAT lines and one DTMF line, %d runs, lines per second\n", options.lines,
                options.runs);
    std::printf("  %-18s %14s %14s\n", "", "min", "median");
    const auto rateRow = [](const char* name, const std::vector<double>& rates) {
        std::printf("  %-18s %14.0f %14.0f\n", name, percentile(rates, 0), percentile(rates, 0.5));
    };
    rateRow("station", stationFigures.rates);
    rateRow("bare reader", bareFigures.rates);
    std::printf("  %-18s %14.3f %14.3f\n", "ratio station/bare",
                percentile(stationFigures.rates, 0) / percentile(bareFigures.rates, 0),
                percentile(stationFigures.rates, 0.5) / percentile(bareFigures.rates, 0.5));
    std::printf("  %-18s %14.3f %14.3f\n", "ratio in each turn", percentile(pairRatios, 0),
                percentile(pairRatios, 0.5));
    std::printf("round trip of one DTMF line and its answers, %d trips, microseconds\n", options.trips);
    std::printf("  %-18s %14s %14s\n", "", "median", "99th pct");
    const auto tripRow = [](const char* name, const std::vector<double>& trips) {
        std::printf("  %-18s %14.1f %14.1f\n", name, percentile(trips, 0.5), percentile(trips, 0.99));
    };
    tripRow("station", stationFigures.trips);
    tripRow("bare reader", bareFigures.trips);
    std::printf("  %-18s %14.2f %14.2f\n", "ratio station/bare",
                percentile(stationFigures.trips, 0.5) / percentile(bareFigures.trips, 0.5),
                percentile(stationFigures.trips, 0.99) / percentile(bareFigures.trips, 0.99));
    std::printf("resident memory: %ld kB with the window up before the floods; a station flood raised the "
                "peak by at most %ld kB (ratio %.3f); receive list %d lines\n",
                rssBefore, peakRise, double(rssBefore + peakRise) / double(rssBefore), shown);

    station.Exit();
    return 0;
}
