/*
 * Keeps tray icons in a map keyed by window and icon id and turns their activations into mouse
 * messages for one handler. An activation is translated by mouseMessage(), queued on the event
 * loop and then delivered by report(). The icons live exactly as long as their map entries.
 */
#include "app/QtTrayShell.h"

#include <QIcon>
#include <QPixmap>

namespace {

// A null image gives an empty icon without going through a pixmap.
QIcon iconOf(const QImage& image)
{
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

QtTrayShell::QtTrayShell(QObject* parent) : QObject(parent) {}

QtTrayShell::~QtTrayShell() = default;

int QtTrayShell::mouseMessage(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        return LeftButtonDoubleClick;
    case QSystemTrayIcon::Trigger:
        return LeftButtonUp;
    case QSystemTrayIcon::Context:
        return RightButtonUp;
    case QSystemTrayIcon::MiddleClick:
        return MiddleButtonUp;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return 0;
}

void QtTrayShell::addIcon(quintptr windowId, qint32 iconId, const QString& tip, const QImage& image,
                          int callbackMessage)
{
    // The lookup creates the entry on first use. Adding the same key again reuses the icon and
    // just replaces its callback number, image and tip.
    Shown& shown = icons_[{windowId, iconId}];
    shown.callbackMessage = callbackMessage;
    // Connecting only for a new icon keeps a repeated add from reporting each click twice.
    if (!shown.icon) {
        shown.icon = std::make_unique<QSystemTrayIcon>();
        connect(shown.icon.get(), &QSystemTrayIcon::activated, this,
                [this, key = Key{windowId, iconId}](QSystemTrayIcon::ActivationReason reason) {
                    const int mouse = mouseMessage(reason);
                    // The entry is looked up by key at the click, because a later addIcon() may
                    // have changed the callback number and deleteIcon() may have removed the
                    // entry.
                    const auto it = icons_.find(key);
                    if (mouse == 0 || it == icons_.end())
                        return;
                    const int callback = it->second.callbackMessage;
                    // The numbers are copied into the queued call, so it needs neither the entry
                    // nor the icon; a report already queued still arrives after the icon is
                    // deleted.
                    QMetaObject::invokeMethod(
                        this, [this, callback, id = key.second, mouse] { report(callback, id, mouse); },
                        Qt::QueuedConnection);
                });
    }
    shown.icon->setIcon(iconOf(image));
    shown.icon->setToolTip(tip);
    shown.icon->show();
}

void QtTrayShell::modifyTip(quintptr windowId, qint32 iconId, const QString& tip)
{
    // An unknown key is ignored, here and in modifyImage().
    if (QSystemTrayIcon* shown = icon(windowId, iconId))
        shown->setToolTip(tip);
}

void QtTrayShell::modifyImage(quintptr windowId, qint32 iconId, const QImage& image)
{
    if (QSystemTrayIcon* shown = icon(windowId, iconId))
        shown->setIcon(iconOf(image));
}

void QtTrayShell::deleteIcon(quintptr windowId, qint32 iconId)
{
    // Erasing the entry destroys the QSystemTrayIcon, which takes it off the tray; an unknown key
    // changes nothing.
    icons_.erase({windowId, iconId});
}

int QtTrayShell::taskBarExists() const
{
    return QSystemTrayIcon::isSystemTrayAvailable() ? 1 : 0;
}

void QtTrayShell::setReportHandler(ReportHandler handler)
{
    handler_ = std::move(handler);
}

QSystemTrayIcon* QtTrayShell::icon(quintptr windowId, qint32 iconId) const
{
    const auto it = icons_.find({windowId, iconId});
    return it == icons_.end() ? nullptr : it->second.icon.get();
}

void QtTrayShell::report(int callbackMessage, qint32 iconId, int mouseMessage)
{
    // A copy: the handler may replace or clear itself while it runs.
    const ReportHandler handler = handler_;
    if (handler)
        handler(callbackMessage, iconId, mouseMessage);
}
