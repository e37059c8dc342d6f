/*
 * Stores the tick state before signalling, so handlers read the new value.
 */
#include "platform/core/CheckBox.h"

bool CheckBox::setValue(int value)
{
    if (value < Unchecked || value > Grayed)
        return false;
    if (value != value_) {
        value_ = value;
        Q_EMIT clicked();
    }
    return true;
}
