#include "WindowFixture.h"
#include "app/QtDialogs.h"

namespace {

constexpr int TrayMessage = 1537;
constexpr int LeftButtonUp = 514;
constexpr int LeftDoubleClick = 515;

size_t countOf(const FakeTrayShell& shell, FakeTrayShell::Op op)
{
    size_t n = 0;
    for (const auto& call : shell.calls)
        n += call.op == op ? 1 : 0;
    return n;
}

void minimise(MainWindow& window)
{
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
}

// Minimising while the tray cannot be used leaves an ordinary minimised window.
struct Unusable {
    const char* name;
    int taskBar;
    bool activatedFirst;
};

void PrintTo(const Unusable& c, std::ostream* os)
{
    *os << c.name;
}

class TrayUnusable : public WindowFixture, public ::testing::WithParamInterface<Unusable> {};

TEST_P(TrayUnusable, minimisedWindowStaysVisible)
{
    os.info = OsVersionInfo{6, 1, 0, OsVersionInfo::PlatformNt};
    trayShell.taskBar = GetParam().taskBar;
    if (GetParam().activatedFirst) {
        open();
        ASSERT_FALSE(station->tray.Tray_Usable);
    } else {
        build();
        window->show();
        ASSERT_FALSE(station->state.Activated_Once) << "the first activation is still to come";
    }
    minimise(*window);
    // Twice: the platform's own report of the new state may queue a step of its own.
    drain();
    drain();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(trayShell.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TrayUnusable,
                         ::testing::Values(Unusable{"beforeFirstActivation", 1, false},
                                           Unusable{"noTaskBar", 0, true}),
                         [](const ::testing::TestParamInfo<Unusable>& info) {
                             return std::string(info.param.name);
                         });

using TrayUsable = WindowFixture;

TEST_F(TrayUsable, minimiseHidesIntoOneIconAndALeftDoubleClickRestores)
{
    os.info = OsVersionInfo{6, 1, 0, OsVersionInfo::PlatformNt};
    trayShell.taskBar = 1;
    open();
    ASSERT_TRUE(station->tray.Tray_Usable);

    minimise(*window);
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); }));
    ASSERT_EQ(trayShell.calls.size(), 1u);
    const auto& added = trayShell.calls.front();
    EXPECT_EQ(added.op, FakeTrayShell::Op::Add);
    EXPECT_EQ(added.iconId, 1);
    EXPECT_EQ(added.tip, QStringLiteral("Quorvane-32"));
    EXPECT_EQ(added.callbackMessage, TrayMessage);
    EXPECT_EQ(added.windowId, quintptr(window->winId()));

    // Only the left-button double-click brings the window back.
    trayShell.report(TrayMessage, 1, LeftButtonUp);
    drain();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(trayShell.calls.size(), 1u);

    trayShell.report(TrayMessage, 1, LeftDoubleClick);
    EXPECT_TRUE(waitFor([&] { return window->isVisible() && !window->isMinimized(); }));
    drain();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(countOf(trayShell, FakeTrayShell::Op::Add), 1u);
    EXPECT_EQ(countOf(trayShell, FakeTrayShell::Op::Delete), 1u);
    EXPECT_EQ(station->tray.Tray_Icon_Shown, 0);

    // A second minimise takes the tip from the remote call sign at that moment.
    station->boxes.CallSign[0].setText(QStringLiteral("W9XYZ"));
    minimise(*window);
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); }));
    EXPECT_EQ(countOf(trayShell, FakeTrayShell::Op::Add), 2u);
    EXPECT_EQ(trayShell.calls.back().tip, QStringLiteral("W9XYZ"));

    // Closed while in the tray (the session ending): the unload steps remove the
    // icon and log the shutdown, and the program ends with its window.
    EXPECT_TRUE(execUntilQuit([&] { window->close(); })) << "the event loop goes on without a window";
    EXPECT_EQ(countOf(trayShell, FakeTrayShell::Op::Delete), 2u);
    EXPECT_EQ(log().count("Action:System Shutdown"), 1);
    EXPECT_EQ(ended, 1) << "the program ends with its window";
}

// With the window in the tray a box is the only visible window; its closing is not
// the end of the program (no unload steps would run): the program ends with the
// window only.
TEST_F(TrayUsable, aBoxClosingWhileTheWindowIsInTheTrayDoesNotEndTheProgram)
{
    os.info = OsVersionInfo{6, 1, 0, OsVersionInfo::PlatformNt};
    trayShell.taskBar = 1;
    open();
    minimise(*window);
    ASSERT_TRUE(waitFor([&] { return !window->isVisible(); }));

    QtDialogs boxes;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            answer.stop();
            box->close();
        }
    });
    bool ranOn = false;
    const bool loopEnded = execUntilQuit([&] {
        answer.start(10);
        boxes.messageBox(QStringLiteral("Station notice"), Dialogs::Buttons::Ok, QString(),
                         Dialogs::Icon::None);
        QTimer::singleShot(300, [&ranOn] {
            ranOn = true;
            QCoreApplication::quit();
        });
    });
    EXPECT_TRUE(loopEnded);
    EXPECT_TRUE(ranOn) << "the box's closing ended the event loop";
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(log().contains("Action:System Shutdown"));
}

} // namespace
