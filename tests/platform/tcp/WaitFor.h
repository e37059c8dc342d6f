#pragma once

#include "platform/core/QtEventPass.h"

#include <QElapsedTimer>

#include <functional>

// Runs event passes until done() holds or boundMs have gone by; returns done().
inline bool waitFor(const std::function<bool()>& done, int boundMs = 10000)
{
    QtEventPass pass;
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > boundMs)
            return false;
        pass.pass();
    }
    return true;
}
