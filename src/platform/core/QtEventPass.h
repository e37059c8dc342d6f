#pragma once

#include "platform/core/EventPass.h"

#include <QElapsedTimer>
#include <QTimer>

// The real event pass: the Qt event loop of the calling (GUI) thread, and the
// system's monotonic clock.
class QtEventPass final : public EventPass {
public:
    QtEventPass();
    void pass() override;
    void passPending() override;
    std::chrono::microseconds monotonicNow() const override;

private:
    QTimer wake_;
    QElapsedTimer started_;
};
