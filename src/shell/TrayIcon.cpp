/*
 * Puts the program in the system tray while its window is minimised and takes it out again.
 * Check_OS_Version must run first: it decides whether the tray can be used and routes the shell's
 * mouse reports to MessageHooked. Its caller keeps the answer in Tray_Usable, which gates adding,
 * removing and retitling the icon. A double-click only restores the window; the resize that
 * follows is what takes the icon away.
 */
#include "shell/TrayIcon.h"

#include "platform/core/Dialogs.h"
#include "platform/core/TextBox.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/OsVersion.h"
#include "platform/desktop/TrayShell.h"
#include "shell/Blanks.h"
#include "shell/TrayWindow.h"

#include <limits>

namespace {

const QString DefaultTip = QStringLiteral("Quorvane-32");
const QString OldNtText = QStringLiteral("This program will not work on NT versions earlier then 3.51");
constexpr qint64 OldestNt = 351; // 3.51 as major * 100 + minor

bool fitsInt16(qint64 value)
{
    return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
}

} // namespace

TrayIcon::TrayIcon(Desktop desktop, TrayWindow& window, const TextBox& CallSign0, QImage icon)
    : desktop_(desktop), window_(window), callSign0_(CallSign0), icon_(std::move(icon))
{
}

TrayIcon::~TrayIcon()
{
    // The handler captures this object, so it must be gone before the object is.
    if (hooked_)
        desktop_.shell.setReportHandler({});
}

CTaskBar& TrayIcon::taskBar()
{
    if (!TaskBar)
        TaskBar = std::make_unique<CTaskBar>(desktop_.shell);
    return *TaskBar;
}

void TrayIcon::Add_Tray_Icon()
{
    if (!Tray_Usable)
        return;
    Tray_Icon_Shown = 1;
    Tray_Icon_ID = 1;
    desktop_.clipboard.clear();
    desktop_.clipboard.setImage(icon_);
    const QString& call = callSign0_.text();
    // A call sign of blanks alone counts as none; any other is used as it stands, untrimmed.
    const QString tip = Trim_Blanks(call).isEmpty() ? DefaultTip : call;
    taskBar().AddIcon(Tray_Icon_ID, tip, icon_);
}

void TrayIcon::Remove_Tray_Icon()
{
    if (Tray_Icon_Shown > 0 && Tray_Usable) {
        taskBar().RemoveAllIcons(Tray_Icon_ID);
        // Zero here makes a second removal, or a tip change after it, do nothing.
        Tray_Icon_Shown = 0;
        Tray_Icon_ID = 0;
    }
}

void TrayIcon::Set_Tray_Tip(const QString& text)
{
    if (Tray_Icon_Shown > 0 && Tray_Usable)
        taskBar().ChangeMessage(1, text);
}

void TrayIcon::MessageHooked(qint32 msg, qint32 /*wParam*/, qint32 lParam)
{
    if (msg == taskBar().message() && lParam == WM_LBUTTONDBLCLK)
        window_.restoreNormal(); // the resize that follows removes the icon
}

bool TrayIcon::Check_OS_Version()
{
    const std::optional<OsVersionInfo> version = desktop_.os.query();
    if (!version)
        return false;
    switch (version->platformId) {
    case OsVersionInfo::PlatformNt: {
        // 3.51 gives 3 * 100 + 51 = 351 and passes; 3.50 gives 350 and is refused.
        const qint64 v = qint64(version->majorVersion) * 100 + version->minorVersion;
        if (!fitsInt16(v)) // the version number is kept in 16 bits: a failure of the check
            return false;
        if (v < OldestNt) {
            desktop_.dialogs.messageBox(OldNtText, Dialogs::Buttons::Ok, QString());
            return false;
        }
        break;
    }
    case OsVersionInfo::PlatformWindows:
        break;
    default:
        return false;
    }

    CTaskBar& bar = taskBar();
    if (bar.AppBarExists() != 1)
        return false;
    // The hooked message number is 16 bits; one outside that range fails the check.
    if (!fitsInt16(bar.message()))
        return false;
    // Set before the handler goes in, since the handler compares each report with it.
    hookMessage_ = static_cast<qint16>(bar.message());
    desktop_.shell.setReportHandler([this](int callbackMessage, qint32 iconId, int mouseMessage) {
        if (callbackMessage == hookMessage_)
            MessageHooked(callbackMessage, iconId, mouseMessage);
    });
    // From here on the destructor has a handler to remove; the earlier returns hook nothing.
    hooked_ = true;
    bar.setHWnd(window_.windowId());
    return true;
}

bool TrayIcon::Window_Minimised()
{
    if (!Tray_Usable)
        return false; // stays an ordinary minimised window, reachable from the desktop
    Add_Tray_Icon();
    return true;
}

void TrayIcon::Window_Restored()
{
    Remove_Tray_Icon();
}
