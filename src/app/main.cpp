// quorvn32: the station program. One window, one thread; main() wires the
// platform layers to the station and the station to its window.
#include "app/AppIcon.h"
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/QtClipboard.h"
#include "app/QtDialogs.h"
#include "app/QtTrayShell.h"
#include "app/SignalCloser.h"
#include "app/station/Station.h"
#include "platform/core/Clock.h"
#include "platform/core/QtEventPass.h"
#include "platform/dde/DdeClient.h"
#include "platform/desktop/InstanceLock.h"
#include "platform/desktop/TextViewer.h"
#include "platform/desktop/UnameOsVersion.h"
#include "platform/ini/AtomicReplace.h"
#include "platform/joystick/Joystick.h"
#include "platform/wave/AlsaWaveSink.h"
#include "platform/wave/WavePlayer.h"
#include "services/DownloadTool.h"
#include "services/UpdateAccount.h"
#include "shell/Settings.h"
#include "shell/VisibleControls.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// The listener holds up to 995 peers at once, as many as the descriptor limit leaves
// room for beside the program's own files: the soft limit goes up to the hard one.
void Raise_File_Limit()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}
} // namespace

int main(int argc, char** argv)
{
    // Before anything is written: a closed standard error or a peer gone mid-send is
    // a failed write, never the end of the station.
    std::signal(SIGPIPE, SIG_IGN);
    Raise_File_Limit();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const auto line = CommandLine::parse(arguments, error);
    if (!line) {
        std::fprintf(stderr, "%s\nTry 'quorvn32 --help' for the options.\n", qPrintable(error));
        return 2;
    }
    if (!line->information.isEmpty()) {
        std::fputs(qPrintable(line->information), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!QDir().mkpath(line->folder)) {
        std::fprintf(stderr, "Cannot use the program folder %s\n", qPrintable(line->folder));
        return 2;
    }

    // One copy per program folder: a second one ends at once, silently.
    // This comes before the application object, which already talks to the display.
    InstanceLock lock(line->folder);
    if (!lock.acquire()) {
        if (lock.heldByAnotherCopy())
            return 0;
        std::fprintf(stderr, "%s\n", qPrintable(lock.reason()));
        return 2;
    }
    AtomicReplace::removeStale(line->folder, Settings::Own_Files());
    DownloadTool::Remove_Stale_Parts(line->folder);
    // Before any thread or child process: the secret stays in the station alone.
    const auto updateAccount = UpdateAccount::takeFromEnvironment();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvn32"));

    QtDialogs dialogs;
    QtEventPass events;
    SystemClock clock;
    DdeClient dde;
    QtTrayShell trayShell;
    UnameOsVersion os;
    QtClipboard clipboard;
    const TextViewer viewer;
    Joystick joystick;
    AlsaWaveSink sound;
    WavePlayer wave(sound);
    Station::Options options;
    options.folder = line->folder;
    options.ports.address = line->address;
    options.icon = App_Icon_Image(64);
    options.updateAccount = updateAccount;
    Station station({dialogs, events, clock, dde, trayShell, os, clipboard, viewer, joystick, wave}, options);
    MainWindow window(station);
    // Boxes belong to the window: shown over it, never lost behind it.
    dialogs.setParentWindow(&window);
    // The end of the program, after the unload steps, whatever is still open or
    // waiting: nothing unwinds, nothing more runs.
    station.endProgram = [&station] {
        std::fflush(nullptr);
        ::_exit(station.Exit_Status());
    };
    // A station without a screen can follow its receive list on standard error; control
    // characters of received lines are written visibly, so they cannot drive the terminal.
    if (qEnvironmentVariableIsSet("QUORVN32_ECHO_RECEIVE"))
        station.receive.echo = [](const QString& line) {
            std::fprintf(stderr, "%s\n", visibleControls(line).toLocal8Bit().constData());
            std::fflush(stderr);
        };
    // SIGTERM, SIGINT, SIGHUP end the program the same way, from the main loop, a box,
    // the connect wait or a request that Internet Phone keeps waiting.
    SignalCloser closer([&station] { station.End_Program(); });
    dde.whileWaiting = [&closer] { closer.poll(); };

    if (!station.Load())
        return 1;
    window.show();
    // For start-up measurements: told once the event loop runs with the window up.
    if (qEnvironmentVariableIsSet("QUORVN32_REPORT_SHOWN"))
        QTimer::singleShot(0, [] {
            std::fprintf(stderr, "window shown\n");
            std::fflush(stderr);
        });
    return QApplication::exec();
}
