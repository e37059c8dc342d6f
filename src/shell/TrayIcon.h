#pragma once

#include "shell/CTaskBar.h"

#include <QImage>
#include <QString>

#include <memory>

class Clipboard;
class Dialogs;
class OsVersion;
class TextBox;
class TrayShell;
class TrayWindow;

// The main window's tray icon: shown while the window is minimised, with the
// current caller's call sign as its tip; a left-button double-click on it brings
// the window back. Whether the tray is used at all is decided once, at the first
// activation, by Check_OS_Version. Every dependency is borrowed and must outlive
// this object.
class TrayIcon {
public:
    static constexpr int WM_LBUTTONDBLCLK = 515;

    struct Desktop {
        TrayShell& shell;
        OsVersion& os;
        Clipboard& clipboard;
        Dialogs& dialogs;
    };

    // CallSign0: the remote call-sign box, read for the tip. icon: the About tab's
    // picture, shown in the tray and put on the clipboard.
    TrayIcon(Desktop desktop, TrayWindow& window, const TextBox& CallSign0, QImage icon);
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    // Unhooks the tray's reports; an icon still shown stays the shell's business.
    ~TrayIcon();

    // The window's tray state. The caller stores the version check's result at the
    // first activation: Tray_Usable = Check_OS_Version().
    bool Tray_Usable = false;
    qint32 Tray_Icon_Shown = 0;        // 1 while shown
    qint32 Tray_Icon_ID = 0;           // 1 while shown
    std::unique_ptr<CTaskBar> TaskBar; // created when first used

    void Add_Tray_Icon();
    void Remove_Tray_Icon();
    // Changes the tip of the shown icon; otherwise nothing, and the text is not kept.
    void Set_Tray_Tip(const QString& text);
    // True when the tray can be used; hooks the tray's reports to MessageHooked.
    // May show the operator a message box (modal, handlers run nested).
    bool Check_OS_Version();
    // One report of the hooked message: only a left-button double-click restores.
    void MessageHooked(qint32 msg, qint32 wParam, qint32 lParam);

    // The resize steps for the tray. Minimised: true when the window is to hide
    // (the icon is shown), false when it stays an ordinary minimised window because
    // the tray is not usable. Not minimised: the icon goes.
    bool Window_Minimised();
    void Window_Restored();

    bool hooked() const { return hooked_; }

private:
    CTaskBar& taskBar();

    Desktop desktop_;
    TrayWindow& window_;
    const TextBox& callSign0_;
    QImage icon_;
    bool hooked_ = false;
    qint16 hookMessage_ = 0;
};
