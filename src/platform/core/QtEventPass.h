#pragma once

#include "platform/core/EventPass.h"

#include <QTimer>

// The real event pass: the Qt event loop of the calling (GUI) thread.
class QtEventPass final : public EventPass {
public:
    QtEventPass();
    void pass() override;
    void passPending() override;

private:
    QTimer wake_;
};
