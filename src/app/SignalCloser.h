#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (the desktop session or the service manager ending
// the program) become one call of a handler on the GUI thread, through a
// self-pipe: the signal handler itself only writes a byte. The pipe is watched by
// every event loop (the main one, boxes, event passes); poll() looks at it from a
// wait that runs no events.
class SignalCloser final : public QObject {
    Q_OBJECT
public:
    explicit SignalCloser(std::function<void()> onSignal, QObject* parent = nullptr);
    ~SignalCloser() override;

    // Runs the handler now when a signal has come since the last look.
    void poll();

private:
    bool takeSignals();

    std::function<void()> onSignal_;
    int readEnd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};
