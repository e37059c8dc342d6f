#include "platform/core/ComboBox.h"

void ComboBox::addItem(const QString& text)
{
    items_.append(text);
    Q_EMIT itemsChanged();
}

void ComboBox::clear()
{
    items_.clear();
    index_ = -1;
    Q_EMIT itemsChanged();
}

bool ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= int(items_.size()))
        return false;
    // Choosing the line already chosen is no change, unless the operator has typed
    // another text since: then the choice takes the line again.
    if (index == index_ && (index < 0 || text() == items_.at(index)))
        return true;
    index_ = index;
    if (index >= 0)
        setText(items_.at(index));
    Q_EMIT clicked();
    return true;
}
