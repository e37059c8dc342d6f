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

    long count() const { return count_; }
    void reset() { count_ = 0; }
    void onPass(std::function<void(long)> step) { onPass_ = std::move(step); }

private:
    long count_ = 0;
    std::function<void(long)> onPass_;
};
