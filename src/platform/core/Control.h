#pragma once

#include <QObject>

// What every control of the window has: an enabled flag and a visible flag.
// Controls are station state; the widgets of the window are views bound to them.
class Control : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool visible() const { return visible_; }
    void setVisible(bool on);

Q_SIGNALS:
    void enabledChanged();
    void visibleChanged();

private:
    bool enabled_ = true;
    bool visible_ = true;
};
