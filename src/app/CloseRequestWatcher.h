#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

// The window system's request to close a window (its close box, a task switcher's
// "Close", wmctrl -c) while a modal box is open: Qt drops that request for a window
// a box blocks, so it would be lost. This watcher sees it among the X11 events and
// runs the handler once from the event loop (the box's own), as a signal does.
// Without a blocking box the request reaches the window's closeEvent as usual. On
// other window systems it does nothing.
class CloseRequestWatcher final : public QAbstractNativeEventFilter {
public:
    // window: the watched top-level window, not owned; the watcher stops watching
    // when it goes.
    CloseRequestWatcher(QWidget& window, std::function<void()> onRequest);
    ~CloseRequestWatcher() override;
    CloseRequestWatcher(const CloseRequestWatcher&) = delete;
    CloseRequestWatcher& operator=(const CloseRequestWatcher&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool blockedByBox() const;

    QPointer<QWidget> window_;
    std::function<void()> onRequest_;
    std::uint32_t protocolsAtom_ = 0;
    std::uint32_t deleteAtom_ = 0;
};
