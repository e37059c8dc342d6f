#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <functional>

// The desktop's notification area (tray) and the question whether it exists.
// An icon is named by the window it reports to and an id of that window's own
// choosing. No call reports whether the desktop did what was asked: an icon that
// could not be shown is simply not there, and later calls on it are ignored.
class TrayShell {
public:
    // Mouse message numbers of a tray report, as the window's message numbers.
    static constexpr int MouseMove = 512;
    static constexpr int LeftButtonDown = 513;
    static constexpr int LeftButtonUp = 514;
    static constexpr int LeftButtonDoubleClick = 515;
    static constexpr int RightButtonDown = 516;
    static constexpr int RightButtonUp = 517;
    static constexpr int RightButtonDoubleClick = 518;
    static constexpr int MiddleButtonDown = 519;
    static constexpr int MiddleButtonUp = 520;
    static constexpr int MiddleButtonDoubleClick = 521;

    // One mouse report on an icon: the callback message given when the icon was
    // added, the icon's id and the mouse message. Runs on the GUI thread, never
    // nested inside a TrayShell call; it may add, change or delete icons.
    using ReportHandler = std::function<void(int callbackMessage, qint32 iconId, int mouseMessage)>;

    TrayShell() = default;
    TrayShell(const TrayShell&) = delete;
    TrayShell& operator=(const TrayShell&) = delete;
    virtual ~TrayShell() = default;

    // Shows an icon. Adding an id the window already shows replaces its tip and
    // image; there is never more than one icon per window and id.
    virtual void addIcon(quintptr windowId, qint32 iconId, const QString& tip, const QImage& image,
                         int callbackMessage) = 0;
    virtual void modifyTip(quintptr windowId, qint32 iconId, const QString& tip) = 0;
    virtual void modifyImage(quintptr windowId, qint32 iconId, const QImage& image) = 0;
    // Removes an icon; an id that is not shown is a no-op.
    virtual void deleteIcon(quintptr windowId, qint32 iconId) = 0;
    // 1 when the desktop has a tray (task bar), else 0.
    virtual int taskBarExists() const = 0;
    // The one receiver of mouse reports; an empty handler stops the delivery.
    virtual void setReportHandler(ReportHandler handler) = 0;
};
