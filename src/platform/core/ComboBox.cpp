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
    if (index == index_)
        return true;
    index_ = index;
    if (index >= 0)
        setText(items_.at(index));
    Q_EMIT clicked();
    return true;
}
