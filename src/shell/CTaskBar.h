#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

class TrayShell;

// The tray icon of one window, kept as the notify-icon record the desktop is given
// on every call. Members never report or check what the desktop did with a call.
class CTaskBar {
public:
    // Which fields of the record a call hands over.
    static constexpr qint32 NIF_MESSAGE = 1;
    static constexpr qint32 NIF_ICON = 2;
    static constexpr qint32 NIF_TIP = 4;
    static constexpr qint32 DefaultMessage = 1537; // 0x601
    static constexpr int TipChars = 63;

    struct NotifyIconData {
        quint32 cbSize = 88;
        quintptr hWnd = 0;
        qint32 uID = 0;
        qint32 uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        qint32 uCallbackMessage = DefaultMessage;
        QImage hIcon;
        QString szTip; // at most TipChars characters
    };

    // shell: not owned, outlives this object.
    explicit CTaskBar(TrayShell& shell);
    CTaskBar(const CTaskBar&) = delete;
    CTaskBar& operator=(const CTaskBar&) = delete;

    const NotifyIconData& nidIcon() const { return nidIcon_; }

    void setHWnd(quintptr windowId) { nidIcon_.hWnd = windowId; }
    qint32 message() const { return nidIcon_.uCallbackMessage; }
    void setMessage(qint32 message) { nidIcon_.uCallbackMessage = message; }

    void AddIcon(qint32 lID, const QString& sTip, const QImage& hIcon);
    // 1 when the desktop has a task bar (tray), else 0.
    qint32 AppBarExists() const;
    void ChangeIcon(qint32 lID, const QImage& hIcon);
    void ChangeMessage(qint32 lID, const QString& sNewMessage);
    void DeleteIcon(qint32 lID);
    // Deletes ids 1 to iTotal in turn; nothing when iTotal is below 1.
    void RemoveAllIcons(qint32 iTotal);

    // A tip as the record holds it: up to the first zero character, at most
    // TipChars characters, never half a surrogate pair.
    static QString cutTip(const QString& tip);

private:
    TrayShell& shell_;
    NotifyIconData nidIcon_;
};
