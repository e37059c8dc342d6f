#pragma once

#include <QtGlobal>

// What the tray needs of the main window.
class TrayWindow {
public:
    TrayWindow() = default;
    TrayWindow(const TrayWindow&) = delete;
    TrayWindow& operator=(const TrayWindow&) = delete;
    virtual ~TrayWindow() = default;

    // Sets the window's state to normal (not minimised), then makes it visible. The
    // resize that follows may run the window's handlers, nested inside this call.
    virtual void restoreNormal() = 0;
    // The id the tray icon reports to.
    virtual quintptr windowId() const = 0;
};
