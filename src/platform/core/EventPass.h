#pragma once

#include <chrono>

// One turn of the window's event loop. Every wait of the station is a loop of these
// passes; handlers may therefore run nested inside the caller's pass().
class EventPass {
public:
    EventPass() = default;
    EventPass(const EventPass&) = delete;
    EventPass& operator=(const EventPass&) = delete;
    virtual ~EventPass() = default;

    // Runs the pending events once, waiting at most about 1 ms for one to arrive.
    virtual void pass() = 0;
    // Runs the events pending now, without waiting for more: for a step that lets
    // the window run once and counts nothing (a per-line pass of a bulk import).
    virtual void passPending() { pass(); }
    // The loop's monotonic clock (any start, never going back).
    virtual std::chrono::microseconds monotonicNow() const = 0;

    // A counted wait of count passes, taken as count milliseconds of the monotonic
    // clock: what they last on a quiet window, also while events keep arriving (a pass
    // then returns at once). Runs passes until that time has gone by, at least one
    // for a count above 0 and none otherwise; a handler that runs long inside it
    // lengthens it by no more than its own time.
    void waitPasses(int count)
    {
        if (count <= 0)
            return;
        const auto end = monotonicNow() + std::chrono::milliseconds(count);
        do
            pass();
        while (monotonicNow() < end);
    }
};
