/*
 * Both setters store the flag before signalling, so a handler reads the new state.
 */
#include "platform/core/Control.h"

void Control::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    Q_EMIT enabledChanged();
}

void Control::setVisible(bool on)
{
    if (on == visible_)
        return;
    visible_ = on;
    Q_EMIT visibleChanged();
}
