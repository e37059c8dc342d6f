#pragma once

#include "platform/core/EventPass.h"

#include <QCoreApplication>

#include <functional>

// Counts the passes of a wait. Each pass still runs the Qt events that are pending
// (without waiting for more), so sockets and queued signals keep moving; a test may
// also hook a step of its own into every pass, which runs before the pending events
// (as a handler that was first in the queue would).
class CountingEventPass final : public EventPass {
public:
    void pass() override
    {
        ++count_;
        if (onPass_)
            onPass_(count_);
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

    long count() const { return count_; }
    long pendingCount() const { return pendingCount_; }
    void onPending(std::function<void(long)> step) { onPending_ = std::move(step); }
    void reset() { count_ = 0; }
    void onPass(std::function<void(long)> step) { onPass_ = std::move(step); }

private:
    long count_ = 0;
    long pendingCount_ = 0;
    std::function<void(long)> onPass_;
    std::function<void(long)> onPending_;
};
