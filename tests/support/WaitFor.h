#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

// Runs the event loop until the condition holds or the bound passes; returns the
// condition's last value. The bound is generous: it only limits a failing test.
[[nodiscard]] inline bool waitFor(const std::function<bool()>& condition, int boundMs = 10000)
{
    QDeadlineTimer deadline(boundMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// Lets the event loop run for a while, for checks that something does NOT happen.
inline void settle(int ms = 200)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}
