/*
 * Holds a number and the range that limits it.
 */
#include "platform/core/Slider.h"

#include <algorithm>

bool Slider::setValue(int value)
{
    if (value < min_ || value > max_)
        return false;
    if (value != value_) {
        value_ = value;
        Q_EMIT changed();
    }
    return true;
}

void Slider::setRange(int min, int max)
{
    if (max < min)
        std::swap(min, max);
    min_ = min;
    max_ = max;
    Q_EMIT rangeChanged();
    // Clamped against the range just stored: 80 under a new 0..50 becomes 50, with changed() after
    // rangeChanged().
    setValue(std::clamp(value_, min_, max_));
}
