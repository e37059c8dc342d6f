/*
 * Takes a TrayIcon through its life against fakes: the version check, minimising, tip changes,
 * mouse reports and restoring. Check_OS_Version() hooks the shell and returns whether a tray can
 * be used; the caller stores that in Tray_Usable, and until then minimising shows no icon.
 * FakeTrayShell records each icon call and can also send mouse reports back, which reach
 * FakeTrayWindow as restores. Tray_Icon_Shown and Tray_Icon_ID follow the icon, both going from 0
 * to 1 and back.
 */
#include "shell/TrayIcon.h"
#include "platform/core/TextBox.h"
#include "shell/tray/FakeTrayWindow.h"
#include "support/FakeClipboard.h"
#include "support/FakeOsVersion.h"
#include "support/FakeTrayShell.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

using Op = FakeTrayShell::Op;

const QString NtText = QStringLiteral("This program will not work on NT versions earlier then 3.51");

// In the cases below platform 2 is the NT line, which Linux reports as well, and platform 1 the
// consumer line.
OsVersionInfo version(quint32 platform, quint32 major, quint32 minor)
{
    OsVersionInfo v;
    v.platformId = platform;
    v.majorVersion = major;
    v.minorVersion = minor;
    return v;
}

QImage aboutPicture()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    return image;
}

// The tray is declared last because it is built from the members above it, and so that it unhooks
// from the shell while the shell still exists.
class TrayIconTest : public ::testing::Test {
protected:
    // The first activation: the caller keeps the check's result.
    bool activate()
    {
        tray.Tray_Usable = tray.Check_OS_Version();
        return tray.Tray_Usable;
    }
    // ASSERT_TRUE needs a function that returns void, so it stands here and not in activate(). The
    // calls are cleared so that tests count only their own.
    void activateUsable()
    {
        os.info = version(2, 6, 1);
        ASSERT_TRUE(activate());
        shell.calls.clear();
    }

    FakeTrayShell shell;
    FakeOsVersion os;
    FakeClipboard clipboard;
    ScriptedDialogs dialogs;
    FakeTrayWindow window;
    TextBox callSign0;
    QImage icon = aboutPicture();
    TrayIcon tray{{shell, os, clipboard, dialogs}, window, callSign0, icon};
};

TEST_F(TrayIconTest, startsHiddenAndUnusable)
{
    EXPECT_FALSE(tray.Tray_Usable);
    EXPECT_EQ(tray.Tray_Icon_Shown, 0);
    EXPECT_EQ(tray.Tray_Icon_ID, 0);
    EXPECT_FALSE(tray.TaskBar);
}

TEST_F(TrayIconTest, checkOsVersion_acceptsNtFrom351AndTheConsumerLineWithATaskBar)
{
    // The major version decides before the minor one: 2.99 is refused although 99 is above 51, and
    // 4.0 passes although 0 is below it. NT 3.50 brings up the message even without a task bar, so
    // age is judged first; the other refusals are silent.
    struct Case {
        const char* what;
        std::optional<OsVersionInfo> info;
        int taskBar;
        bool usable;
        bool ntMessage;
    } cases[] = {
        {"Windows 95", version(1, 4, 0), 1, true, false},
        {"NT 3.50", version(2, 3, 50), 1, false, true},
        {"NT 3.50 without task bar", version(2, 3, 50), 0, false, true},
        {"NT 3.51", version(2, 3, 51), 1, true, false},
        {"NT 4.0", version(2, 4, 0), 1, true, false},
        {"NT 5.0", version(2, 5, 0), 1, true, false},
        {"Linux 6.1", version(2, 6, 1), 1, true, false},
        {"NT 2.99", version(2, 2, 99), 1, false, true},
        {"platform 0", version(0, 4, 0), 1, false, false},
        {"platform 3", version(3, 10, 0), 1, false, false},
        {"NT 4.0 without task bar", version(2, 4, 0), 0, false, false},
        {"Windows 95 without task bar", version(1, 4, 0), 0, false, false},
        {"version too large for 16 bits", version(2, 400, 0), 1, false, false},
        {"no version", std::nullopt, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These hide the fixture's members of the same names, so each case starts with no handler,
        // no calls and no dialogs.
        FakeTrayShell shell;
        FakeOsVersion os;
        ScriptedDialogs dialogs;
        os.info = c.info;
        shell.taskBar = c.taskBar;
        TrayIcon tray({shell, os, clipboard, dialogs}, window, callSign0, icon);

        // The result, the tray's own state and the shell's handler must agree; a refused system
        // leaves nothing hooked.
        EXPECT_EQ(tray.Check_OS_Version(), c.usable);
        EXPECT_EQ(tray.hooked(), c.usable);
        EXPECT_EQ(shell.hasHandler(), c.usable);
        if (c.ntMessage) {
            ASSERT_EQ(dialogs.asked().size(), 1u);
            EXPECT_EQ(dialogs.asked()[0].text, NtText);
            EXPECT_EQ(dialogs.asked()[0].buttons, Dialogs::Buttons::Ok);
        } else {
            EXPECT_TRUE(dialogs.asked().empty());
        }
        if (c.usable) {
            // TaskBar is looked into only after a successful check, since it starts out empty.
            EXPECT_EQ(tray.TaskBar->nidIcon().hWnd, FakeTrayWindow::Id);
        }
        EXPECT_TRUE(shell.calls.empty()) << "the check shows no icon";
    }
}

TEST_F(TrayIconTest, oldNt_noTrayForTheRestOfTheRun)
{
    os.info = version(2, 3, 50);
    EXPECT_FALSE(activate());

    // The return value tells the caller whether the icon takes the window's place.
    EXPECT_FALSE(tray.Window_Minimised()) << "the window stays an ordinary minimised window";
    tray.Set_Tray_Tip(QStringLiteral("W1AW"));
    shell.report(1537, 1, TrayIcon::WM_LBUTTONDBLCLK);
    tray.Window_Restored();

    EXPECT_TRUE(shell.calls.empty());
    EXPECT_TRUE(clipboard.steps.isEmpty());
    EXPECT_EQ(tray.Tray_Icon_Shown, 0);
    EXPECT_EQ(window.restores, 0);
}

TEST_F(TrayIconTest, minimiseBeforeTheFirstActivation_keepsTheWindowAndShowsNoIcon)
{
    // No version check has run here, so Tray_Usable still has its starting value of false.
    EXPECT_FALSE(tray.Window_Minimised());
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_TRUE(clipboard.steps.isEmpty());
    EXPECT_EQ(tray.Tray_Icon_Shown, 0);
    EXPECT_EQ(tray.Tray_Icon_ID, 0);
}

TEST_F(TrayIconTest, minimise_addsIconOneWithTheTipOfTheRemoteCallSign)
{
    activateUsable();
    // Blanks only decide whether the default tip is used: four blanks give "Quorvane-32", but "
    // W1AW  " is kept untrimmed. Long text is cut to 63 characters, so 70 K's become 63.
    struct Case {
        QString callSign;
        QString tip;
    } cases[] = {
        {QString(), QStringLiteral("Quorvane-32")},
        {QStringLiteral("    "), QStringLiteral("Quorvane-32")},
        {QStringLiteral("W1AW"), QStringLiteral("W1AW")},
        {QStringLiteral(" W1AW  "), QStringLiteral(" W1AW  ")},
        {QString(70, u'K'), QString(63, u'K')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.callSign));
        shell.calls.clear();
        callSign0.setText(c.callSign);
        EXPECT_TRUE(tray.Window_Minimised());
        EXPECT_EQ(tray.Tray_Icon_Shown, 1);
        EXPECT_EQ(tray.Tray_Icon_ID, 1);
        EXPECT_EQ(tray.TaskBar->nidIcon().uFlags, 7);
        ASSERT_EQ(shell.calls.size(), 1u);
        const auto& add = shell.calls[0];
        EXPECT_EQ(add.op, Op::Add);
        EXPECT_EQ(add.windowId, FakeTrayWindow::Id);
        EXPECT_EQ(add.iconId, 1);
        EXPECT_EQ(add.tip, c.tip);
        EXPECT_EQ(add.image, icon);
        // This is the same message number that a report must carry to restore the window.
        EXPECT_EQ(add.callbackMessage, 1537);
        // Takes the icon away again, so that the next round starts hidden and records one Add of
        // its own.
        tray.Window_Restored();
    }
}

TEST_F(TrayIconTest, restore_removesTheIconOnce)
{
    activateUsable();
    tray.Window_Minimised();
    shell.calls.clear();

    tray.Window_Restored();
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].op, Op::Delete);
    EXPECT_EQ(shell.calls[0].iconId, 1);
    EXPECT_EQ(shell.calls[0].windowId, FakeTrayWindow::Id);
    EXPECT_EQ(tray.Tray_Icon_Shown, 0);
    EXPECT_EQ(tray.Tray_Icon_ID, 0);

    // With the icon gone, both ways of removing it must leave the shell alone, so the count stays
    // at one.
    tray.Window_Restored();
    tray.Remove_Tray_Icon();
    EXPECT_EQ(shell.calls.size(), 1u) << "nothing to remove any more";
}

TEST_F(TrayIconTest, setTrayTip_changesOnlyTheShownIconAndIsNotRemembered)
{
    activateUsable();
    // A tip set while no icon is shown is dropped, not saved for the next minimise, which takes
    // its tip from the call sign box.
    tray.Set_Tray_Tip(QStringLiteral("K1ABC"));
    EXPECT_TRUE(shell.calls.empty()) << "not shown: nothing happens";

    callSign0.setText(QStringLiteral("W1AW"));
    tray.Window_Minimised();
    EXPECT_EQ(shell.calls.at(0).tip, QStringLiteral("W1AW")) << "the earlier text was not kept";

    tray.Set_Tray_Tip(QStringLiteral("Quorvane-32"));
    tray.Set_Tray_Tip(QString(64, u'Z'));
    // The three calls are the Add from minimising and one ModifyTip for each text.
    ASSERT_EQ(shell.calls.size(), 3u);
    EXPECT_EQ(shell.calls[1].op, Op::ModifyTip);
    EXPECT_EQ(shell.calls[1].iconId, 1);
    EXPECT_EQ(shell.calls[1].tip, QStringLiteral("Quorvane-32"));
    EXPECT_EQ(shell.calls[2].tip, QString(63, u'Z'));
    // A tip change flags the tip alone, where adding the icon had set the flags to 7.
    EXPECT_EQ(tray.TaskBar->nidIcon().uFlags, CTaskBar::NIF_TIP);

    tray.Window_Restored();
    shell.calls.clear();
    tray.Set_Tray_Tip(QStringLiteral("K1ABC"));
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(TrayIconTest, everyMinimiseReplacesTheClipboardWithTheIcon)
{
    activateUsable();
    for (int round = 0; round < 2; ++round) {
        // Emptied each round, so the picture found afterwards was put there by this round's
        // minimise.
        clipboard.image = QImage();
        tray.Window_Minimised();
        EXPECT_EQ(clipboard.image, icon);
        tray.Window_Restored();
    }
    // The clipboard is cleared before each image is set, and restoring adds no step.
    EXPECT_EQ(clipboard.steps, (QStringList{"clear", "image", "clear", "image"}));
}

TEST_F(TrayIconTest, onlyTheLeftDoubleClickOnTheHookedMessageRestores)
{
    activateUsable();
    tray.Window_Minimised();
    // The last case pairs the right mouse action with another message number, so both have to
    // match. No onRestore is set, which leaves the icon shown for all the cases.
    struct Case {
        int callbackMessage;
        int mouse;
        bool restores;
    } cases[] = {
        {1537, TrayShell::LeftButtonDoubleClick, true},   {1537, TrayShell::MouseMove, false},
        {1537, TrayShell::LeftButtonDown, false},         {1537, TrayShell::LeftButtonUp, false},
        {1537, TrayShell::RightButtonDown, false},        {1537, TrayShell::RightButtonUp, false},
        {1537, TrayShell::RightButtonDoubleClick, false}, {1537, TrayShell::MiddleButtonDown, false},
        {1537, TrayShell::MiddleButtonUp, false},         {1537, TrayShell::MiddleButtonDoubleClick, false},
        {1538, TrayShell::LeftButtonDoubleClick, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.callbackMessage << " " << c.mouse);
        window.restores = 0;
        shell.report(c.callbackMessage, 1, c.mouse);
        EXPECT_EQ(window.restores, c.restores ? 1 : 0);
    }
}

TEST_F(TrayIconTest, doubleClick_restoresAndTheResizeThatFollowsRemovesTheIcon)
{
    activateUsable();
    // Makes the fake act like a real window, whose resize arrives while restoreNormal() is still
    // running. The icon is thus deleted from inside the handling of the mouse report, and exactly
    // one Delete may result.
    window.onRestore = [this] { tray.Window_Restored(); };
    tray.Window_Minimised();
    shell.calls.clear();

    shell.report(1537, 1, TrayIcon::WM_LBUTTONDBLCLK);
    EXPECT_EQ(window.restores, 1);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].op, Op::Delete);
    EXPECT_EQ(tray.Tray_Icon_Shown, 0);
}

TEST_F(TrayIconTest, reportsReachTheWindowOnlyWhileHooked)
{
    shell.report(1537, 1, TrayIcon::WM_LBUTTONDBLCLK);
    EXPECT_EQ(window.restores, 0);
    {
        // Declared outside the inner block so that it outlives the tray and can be asked about its
        // handler afterwards.
        FakeTrayShell other;
        os.info = version(2, 4, 0);
        {
            TrayIcon short_lived({other, os, clipboard, dialogs}, window, callSign0, icon);
            // The result is not stored in Tray_Usable and no icon is shown, yet the report below
            // restores the window: the hook alone is enough.
            ASSERT_TRUE(short_lived.Check_OS_Version());
            other.report(1537, 1, TrayIcon::WM_LBUTTONDBLCLK);
            EXPECT_EQ(window.restores, 1);
        }
        EXPECT_FALSE(other.hasHandler()) << "a destroyed tray unhooks";
    }
}

} // namespace
