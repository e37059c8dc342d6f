/*
 * Keeps the lines and the selected index in step, updating both before signalling so that handlers
 * see them agree.
 */
#include "platform/core/ListBox.h"

void ListBox::addItem(const QString& text)
{
    items_.append(text);
    Q_EMIT itemInserted(listCount() - 1);
}

void ListBox::removeItem(int index)
{
    if (index < 0 || index >= listCount())
        return;
    items_.removeAt(index);
    if (index == index_)
        index_ = -1;
    else if (index < index_)
        --index_;
    Q_EMIT itemRemoved(index);
}

void ListBox::clear()
{
    items_.clear();
    index_ = -1;
    Q_EMIT itemsChanged();
}

void ListBox::setItems(const QStringList& items)
{
    items_ = items;
    index_ = -1;
    Q_EMIT itemsChanged();
}

bool ListBox::setListIndex(int index)
{
    if (index < -1 || index >= listCount())
        return false;
    if (index != index_) {
        index_ = index;
        Q_EMIT clicked();
    }
    return true;
}
