#pragma once

#include "platform/core/Control.h"

// A group of option buttons of which at most one is set. index() is the set
// option, -1 for none; clicked() runs when another option becomes set.
class OptionGroup : public Control {
    Q_OBJECT
public:
    explicit OptionGroup(int count, QObject* parent = nullptr);

    int count() const { return count_; }
    int index() const { return index_; }
    bool isSet(int option) const { return option == index_; }
    // An index outside 0..count-1 is refused; returns whether taken.
    bool setIndex(int option);

Q_SIGNALS:
    void clicked();

private:
    int count_;
    int index_ = -1;
};
