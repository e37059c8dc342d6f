/*
 * Runs the real station program on a virtual X desktop, opens a box over its main window, asks the
 * window manager to close that main window and checks how the process ends. The fixture prepares
 * the desktop and the DDE server before the program starts, because the program's environment
 * names both. The evidence is the exit status and the Log.INI left in the station's folder.
 */
#include "VirtualDesktop.h"
#include "support/TempFolder.h"
#include "support/ThreadedDdeServer.h"

#include <QDeadlineTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The window manager's close request for the main window (its close box, wmctrl -c)
// ends the station whatever box is open, as a signal does: the unload steps run
// once and nothing comes after them.
enum class Box { Message, Input };

struct Case {
    const char* name;
    Box box;
    const char* title; // the open box's title
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const QString MainTitle = QStringLiteral("quorvn32 - Quorvane");

// Members are destroyed in reverse order, so the station process goes first, then the server and
// the desktop it used, and the folders last.
struct ClosedWhileBoxOpen : ::testing::TestWithParam<Case> {
    TempFolder folder;
    TempFolder dde;
    std::unique_ptr<VirtualDesktop> desktop;
    std::unique_ptr<ThreadedDdeServer> iphone;
    QProcess station;

    void SetUp() override
    {
        QStringList missing = VirtualDesktop::missingPrograms();
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            missing << QStringLiteral("xdotool");
        // A missing program skips the test on a developer's machine but fails it where CI is
        // "true", so the test cannot drop out there unnoticed. Both macros return from SetUp, and
        // the test body is then not run.
        if (!missing.isEmpty()) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "needs " << missing.join(QLatin1Char(' ')).toStdString()
                       << " (scripts/setup installs them)";
            GTEST_SKIP() << "needs " << missing.join(QLatin1Char(' ')).toStdString();
        }
        desktop = std::make_unique<VirtualDesktop>();
        ASSERT_TRUE(desktop->ready()) << "no virtual desktop";
        QFile::setPermissions(dde.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        iphone = std::make_unique<ThreadedDdeServer>(dde.path());
        ASSERT_TRUE(iphone->listening());
    }

    void TearDown() override
    {
        // A failed assertion can leave the test early with the program still running; it is ended
        // here while its desktop and server still exist.
        if (station.state() != QProcess::NotRunning) {
            station.kill();
            station.waitForFinished(5000);
        }
    }

    void start()
    {
        QProcessEnvironment env = desktop->environment();
        // The xcb platform makes Qt open its windows on the X display named in this environment,
        // where wmctrl and xdotool can reach them.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DDE_DIR"), dde.path());
        station.setProcessEnvironment(env);
        station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        station.start(QStringLiteral(QUORVN32_BIN),
                      {QStringLiteral("--folder"), folder.path(), QStringLiteral("--address"),
                       QStringLiteral("127.0.0.1")});
    }

    bool xdotool(const QStringList& arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(desktop->environment());
        tool.start(QStringLiteral("xdotool"), arguments);
        // False also covers a tool that could not be started or took longer than ten seconds.
        return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
               tool.exitCode() == 0;
    }

    QByteArray log() const { return folder.read(QStringLiteral("Log.INI")); }
};

TEST_P(ClosedWhileBoxOpen, theCloseRequestRunsTheUnloadStepsOnceAndEndsTheStation)
{
    const Case& c = GetParam();
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.INI"), "[Quorvane]\r\nCallSign=AA1AA\r\n"));
    // A users list waiting in the folder: the first activation asks about it.
    if (c.box == Box::Message) {
        ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.lst"), "AA1AA=A\r\n"));
    }
    start();
    ASSERT_TRUE(station.waitForStarted());

    std::optional<VirtualDesktop::Window> window;
    const auto mainWindowShown = [&] {
        window = desktop->windowTitled(station.processId(), MainTitle);
        return window.has_value();
    };
    ASSERT_TRUE(waitFor(mainWindowShown, 20000)) << "the main window was not shown";
    if (c.box == Box::Input) {
        // Configure, CallSign: the operator's own call-sign question. The menu bar's
        // second menu is opened with the mouse, its item chosen with its key.
        ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window->id}));
        // One xdotool run does the whole chain: the pointer moves to (70, 12) within the window,
        // clicks, waits half a second for the menu to open, then sends the key.
        ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window->id,
                             QStringLiteral("70"), QStringLiteral("12"), QStringLiteral("click"),
                             QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.5"),
                             QStringLiteral("key"), QStringLiteral("s")}));
    }
    // Titles are compared whole, so the message box's "Quorvane" is not satisfied by the main
    // window's "quorvn32 - Quorvane".
    const auto boxOpen = [&] {
        return desktop->windowTitled(station.processId(), QLatin1String(c.title)).has_value();
    };
    ASSERT_TRUE(waitFor(boxOpen, 20000)) << "the box did not open";
    ASSERT_EQ(station.state(), QProcess::Running);

    // The request goes to the main window found earlier, not to the box in front of it.
    ASSERT_TRUE(desktop->close(*window));
    QDeadlineTimer bound(6000);
    EXPECT_TRUE(station.waitForFinished(int(bound.remainingTime())))
        << "still running after the close request";
    EXPECT_EQ(station.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(station.exitCode(), 0);

    const QByteArray entries = log();
    EXPECT_EQ(entries.count("=Action:System Shutdown"), 1) << entries.constData();
    // Trimming removes the final line end; without that, the last piece of the split would be
    // empty instead of the last entry.
    EXPECT_TRUE(entries.trimmed().split('\n').last().endsWith("=Action:System Shutdown"))
        << "nothing is logged after the shutdown";
}

INSTANTIATE_TEST_SUITE_P(Box, ClosedWhileBoxOpen,
                         ::testing::Values(Case{"messageBox", Box::Message, "Quorvane"},
                                           Case{"inputBox", Box::Input, "CallSign"}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
