#pragma once

#include "platform/core/Control.h"

// A check box: 0 clear, 1 ticked, 2 greyed. clicked() runs on every real change of
// the value, whether the operator or the program changed it.
class CheckBox : public Control {
    Q_OBJECT
public:
    enum : int { Unchecked = 0, Checked = 1, Grayed = 2 };
    using Control::Control;

    int value() const { return value_; }
    // Values outside 0..2 are refused (the box keeps its value); returns whether taken.
    bool setValue(int value);

Q_SIGNALS:
    void clicked();

private:
    int value_ = Unchecked;
};
