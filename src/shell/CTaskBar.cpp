/*
 * Keeps one notify-icon record across calls: each operation that names an icon first stores its id
 * there, then passes the needed fields to the desktop shell. The window handle and callback
 * message come from the setters, so they must be set before an icon is added.
 */
#include "shell/CTaskBar.h"

#include "platform/desktop/TrayShell.h"

CTaskBar::CTaskBar(TrayShell& shell) : shell_(shell) {}

QString CTaskBar::cutTip(const QString& tip)
{
    qsizetype end = tip.indexOf(QChar(u'\0'));
    if (end < 0)
        end = tip.size();
    if (end > TipChars) {
        end = TipChars;
        // With a surrogate pair at indexes 62 and 63, the cut at 63 would keep only its first
        // half, so the tip ends at 62.
        if (tip.at(end - 1).isHighSurrogate())
            --end;
    }
    return tip.left(end);
}

void CTaskBar::AddIcon(qint32 lID, const QString& sTip, const QImage& hIcon)
{
    nidIcon_.uID = lID;
    nidIcon_.hIcon = hIcon;
    nidIcon_.szTip = cutTip(sTip);
    nidIcon_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    shell_.addIcon(nidIcon_.hWnd, nidIcon_.uID, nidIcon_.szTip, nidIcon_.hIcon, nidIcon_.uCallbackMessage);
}

qint32 CTaskBar::AppBarExists() const
{
    return shell_.taskBarExists();
}

void CTaskBar::ChangeIcon(qint32 lID, const QImage& hIcon)
{
    nidIcon_.uID = lID;
    nidIcon_.hIcon = hIcon;
    // szTip keeps its earlier text; only the image is handed over.
    nidIcon_.uFlags = NIF_ICON;
    shell_.modifyImage(nidIcon_.hWnd, nidIcon_.uID, nidIcon_.hIcon);
}

void CTaskBar::ChangeMessage(qint32 lID, const QString& sNewMessage)
{
    nidIcon_.uID = lID;
    nidIcon_.szTip = cutTip(sNewMessage);
    nidIcon_.uFlags = NIF_TIP;
    shell_.modifyTip(nidIcon_.hWnd, nidIcon_.uID, nidIcon_.szTip);
}

void CTaskBar::DeleteIcon(qint32 lID)
{
    nidIcon_.uID = lID;
    shell_.deleteIcon(nidIcon_.hWnd, nidIcon_.uID);
}

void CTaskBar::RemoveAllIcons(qint32 iTotal)
{
    // After the loop the record holds the last id deleted.
    for (qint64 id = 1; id <= iTotal; ++id) { // 64-bit: no overflow at the top of the range
        nidIcon_.uID = static_cast<qint32>(id);
        shell_.deleteIcon(nidIcon_.hWnd, nidIcon_.uID);
    }
}
