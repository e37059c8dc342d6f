#pragma once

#include "platform/core/EventPass.h"

#include <QCoreApplication>

#include <chrono>
#include <functional>

// Counts the passes of a wait. Each pass still runs the Qt events that are pending
// (without waiting for more), so sockets and queued signals keep moving; a test may
// also hook a step of its own into every pass, which runs before the pending events
// (as a handler that was first in the queue would).
//
// Its monotonic clock is a fake that moves only with the passes (1 ms each, as on a
// quiet window, unless told otherwise) and when the test moves it, so a counted wait
// of n passes takes n passes here unless the test makes passes short or long.
class CountingEventPass final : public EventPass {
public:
    void pass() override
    {
        ++count_;
        if (onPass_)
            onPass_(count_);
        now_ += passTime_;
        QCoreApplication::processEvents();
    }

    // A pass that does not wait is counted apart: it is no part of a counted wait.
    void passPending() override
    {
        ++pendingCount_;
        if (onPending_)
            onPending_(pendingCount_);
        QCoreApplication::processEvents();
    }

    std::chrono::microseconds monotonicNow() const override { return now_; }
    // Moves the clock on, as a handler that runs that long would.
    void advance(std::chrono::microseconds by) { now_ += by; }
    // What one pass lasts from now on.
    void setPassTime(std::chrono::microseconds each) { passTime_ = each; }

    long count() const { return count_; }
    long pendingCount() const { return pendingCount_; }
    void onPending(std::function<void(long)> step) { onPending_ = std::move(step); }
    void reset() { count_ = 0; }
    void onPass(std::function<void(long)> step) { onPass_ = std::move(step); }

private:
    long count_ = 0;
    long pendingCount_ = 0;
    std::chrono::microseconds now_{0};
    std::chrono::microseconds passTime_ = std::chrono::milliseconds(1);
    std::function<void(long)> onPass_;
    std::function<void(long)> onPending_;
};
