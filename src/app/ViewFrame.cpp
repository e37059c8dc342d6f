/*
 * Merges bursts of change requests into one delayed call; the running single-shot timer is the
 * only record that an update is due.
 */
#include "app/ViewFrame.h"

#include <QWidget>

ViewFrame::ViewFrame(QWidget* view, std::function<void()> update) : QObject(view), update_(std::move(update))
{
    timer_.setSingleShot(true);
    timer_.setInterval(FrameMs);
    connect(&timer_, &QTimer::timeout, this, [this] { update_(); });
}

void ViewFrame::request()
{
    // A running timer is left alone: restarting it would put the update off for as long as changes
    // keep coming.
    if (!timer_.isActive())
        timer_.start();
}

void ViewFrame::flush()
{
    if (!timer_.isActive())
        return;
    // Stopped before the update, so a request made from inside update_ starts a new frame.
    timer_.stop();
    update_();
}
