#pragma once

#include "platform/core/Control.h"

// A slider or progress bar: a whole number kept within min..max.
class Slider : public Control {
    Q_OBJECT
public:
    explicit Slider(int min = 0, int max = 100, QObject* parent = nullptr)
        : Control(parent), min_(min), max_(max), value_(min)
    {
    }

    int min() const { return min_; }
    int max() const { return max_; }
    int value() const { return value_; }
    // A value outside min..max is refused; returns whether taken.
    bool setValue(int value);
    void setRange(int min, int max);

Q_SIGNALS:
    void changed();
    void rangeChanged();

private:
    int min_;
    int max_;
    int value_;
};

// The progress bar behaves as a slider the operator cannot move.
using ProgressBar = Slider;
