#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// Brings a view in line with its control at most once per screen frame: request()
// marks the view stale and, when no update is due yet, has update run one frame
// later; a burst of changes of the control then costs the view one update. flush()
// runs a due update at once. A child of the view, gone with it.
class ViewFrame final : public QObject {
    Q_OBJECT
public:
    static constexpr int FrameMs = 16;

    ViewFrame(QWidget* view, std::function<void()> update);

    void request();
    void flush();
    bool pending() const { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> update_;
};
