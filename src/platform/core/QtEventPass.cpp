/*
 * Runs the thread's Qt events with or without a wait and measures time from its own construction.
 */
#include "platform/core/QtEventPass.h"

#include <QCoreApplication>

QtEventPass::QtEventPass()
{
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    started_.start();
}

void QtEventPass::pass()
{
    // The 1 ms timer bounds the wait when nothing else is pending.
    wake_.start(1);
    // On a quiet window WaitForMoreEvents would block; the timeout of wake_ is itself an event and
    // ends the wait.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    wake_.stop();
}

void QtEventPass::passPending()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::chrono::microseconds QtEventPass::monotonicNow() const
{
    return std::chrono::microseconds(started_.nsecsElapsed() / 1000);
}
