#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

// SIGTERM, SIGINT and SIGHUP delivered through the event loop (a signalfd), so that the program
// ends through its normal path. block() must run before any thread starts, so that every thread
// inherits the blocked mask and the signals reach only the signalfd.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    static void block();

    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    bool isValid() const { return fd_ >= 0; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readSignal();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};
