#pragma once

#include "platform/desktop/TrayShell.h"

#include <QObject>
#include <QSystemTrayIcon>

#include <map>
#include <memory>
#include <utility>

// The tray over QSystemTrayIcon: one tray icon per window and icon id. Mouse
// reports are delivered queued, after the tray icon's own signal has returned, so
// the handler may delete the very icon that reported.
class QtTrayShell final : public QObject, public TrayShell {
    Q_OBJECT
public:
    explicit QtTrayShell(QObject* parent = nullptr);
    ~QtTrayShell() override;

    void addIcon(quintptr windowId, qint32 iconId, const QString& tip, const QImage& image,
                 int callbackMessage) override;
    void modifyTip(quintptr windowId, qint32 iconId, const QString& tip) override;
    void modifyImage(quintptr windowId, qint32 iconId, const QImage& image) override;
    void deleteIcon(quintptr windowId, qint32 iconId) override;
    // QSystemTrayIcon::isSystemTrayAvailable().
    int taskBarExists() const override;
    void setReportHandler(ReportHandler handler) override;

    // The mouse message of an activation: DoubleClick a left double-click, Trigger
    // a left release, Context a right release, MiddleClick a middle release; 0 for
    // a reason with no such message.
    static int mouseMessage(QSystemTrayIcon::ActivationReason reason);

    // The shown tray icon, or null; not owned by the caller.
    QSystemTrayIcon* icon(quintptr windowId, qint32 iconId) const;
    std::size_t iconCount() const { return icons_.size(); }

private:
    using Key = std::pair<quintptr, qint32>;
    struct Shown {
        std::unique_ptr<QSystemTrayIcon> icon;
        int callbackMessage = 0;
    };

    void report(int callbackMessage, qint32 iconId, int mouseMessage);

    std::map<Key, Shown> icons_;
    ReportHandler handler_;
};
