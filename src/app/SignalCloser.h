#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (the desktop session or the service manager ending
// the program) become one call of a handler on the GUI thread, through a
// self-pipe: the signal handler itself only writes a byte.
class SignalCloser final : public QObject {
    Q_OBJECT
public:
    explicit SignalCloser(std::function<void()> onSignal, QObject* parent = nullptr);
    ~SignalCloser() override;

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};
