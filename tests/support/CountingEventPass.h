#pragma once

#include "platform/core/EventPass.h"

#include <QCoreApplication>

#include <functional>

// Counts the passes of a wait. Each pass still runs the Qt events that are pending
// (without waiting for more), so sockets and queued signals keep moving; a test may
// also hook a step of its own into every pass.
class CountingEventPass final : public EventPass {
public:
    void pass() override
    {
        ++count_;
        QCoreApplication::processEvents();
        if (onPass_)
            onPass_(count_);
    }

    long count() const { return count_; }
    void reset() { count_ = 0; }
    void onPass(std::function<void(long)> step) { onPass_ = std::move(step); }

private:
    long count_ = 0;
    std::function<void(long)> onPass_;
};
