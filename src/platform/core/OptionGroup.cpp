/*
 * Range-checks a chosen option and stores it before clicked() runs, so handlers read the new
 * index.
 */
#include "platform/core/OptionGroup.h"

OptionGroup::OptionGroup(int count, QObject* parent) : Control(parent), count_(count) {}

bool OptionGroup::setIndex(int option)
{
    if (option < 0 || option >= count_)
        return false;
    if (option != index_) {
        index_ = option;
        Q_EMIT clicked();
    }
    // Choosing the option already set counts as taken, without a signal.
    return true;
}
