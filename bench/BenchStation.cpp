#include "BenchStation.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <cstdio>

void runEvents(const std::function<bool()>& until, int boundMs)
{
    // The condition is tested first, so one that already holds runs no events. Nothing is
    // returned, so a caller that needs to know whether the time ran out tests its condition again.
    QDeadlineTimer deadline(boundMs);
    while (!until() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

namespace {
// The DDE folder below the program folder, and the call sign W1AW stored, so that
// start-up asks nothing.
QString prepared(const QString& folder)
{
    QFile ini(folder + QStringLiteral("/Quorvane.INI"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Quorvane]\r\nCallSign=W1AW\r\n");
    const QString dir = folder + QStringLiteral("/dde");
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}
} // namespace

BenchStation::BenchStation(const QString& folder, bool startTimers) : ddeDir_(prepared(folder)), dde_(ddeDir_)
{
    Station::Options options;
    options.folder = folder;
    options.ports.listen = 0;
    options.ports.caller = 0;
    options.ports.address = QStringLiteral("127.0.0.1");
    options.startTimers = startTimers;
    station_ = std::make_unique<Station>(StationPlatform{dialogs_, events_, clock_, dde_, trayShell_, os_,
                                                         clipboard_, viewer_, joystick_, wave_},
                                         options);
    window_ = std::make_unique<MainWindow>(*station_);
}

BenchStation::~BenchStation()
{
    // The window was built on a reference to the station, so it has to go first.
    window_.reset();
    station_.reset();
    standin_.closeWriteChannel();
    standin_.terminate();
    standin_.waitForFinished(2000);
}

bool BenchStation::start()
{
    standin_.start(QStringLiteral(IPHONE_STANDIN), {QStringLiteral("--dir"), ddeDir_});
    QByteArray said;
    runEvents([&] {
        // Output is gathered across reads, so a "ready" split over two of them is still found.
        said += standin_.readAllStandardOutput();
        return said.contains("ready");
    });
    if (!said.contains("ready")) {
        std::fprintf(stderr, "the stand-in voice program did not start\n");
        return false;
    }
    if (!station_->Load()) {
        std::fprintf(stderr, "the station did not start\n");
        return false;
    }
    window_->show();
    runEvents([&] { return station_->state.Activated_Once; });
    return true;
}
