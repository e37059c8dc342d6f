#pragma once

// One turn of the window's event loop. Every wait of the station is a loop of
// these passes; handlers may therefore run nested inside the caller's pass().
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
};
