#pragma once

#include "platform/core/Control.h"

#include <QString>
#include <QStringList>

// A list of text lines with at most one selected. listIndex() is -1 when nothing is
// selected. clicked() runs when the selection moves to another line. Views follow
// the lines through itemInserted() and itemRemoved() (one line) and itemsChanged()
// (all lines replaced).
class ListBox : public Control {
    Q_OBJECT
public:
    using Control::Control;

    const QStringList& items() const { return items_; }
    int listCount() const { return int(items_.size()); }
    QString item(int index) const { return items_.value(index); }
    int listIndex() const { return index_; }
    // The selected line, or the empty text when nothing is selected.
    QString selectedText() const { return index_ >= 0 ? items_.at(index_) : QString(); }

    void addItem(const QString& text);
    // Removing a line keeps the selection on the same line (or none when it goes).
    void removeItem(int index);
    void clear();
    void setItems(const QStringList& items);
    // An index outside -1..listCount()-1 is refused; returns whether taken.
    bool setListIndex(int index);

Q_SIGNALS:
    void clicked();
    void itemInserted(int index);
    void itemRemoved(int index);
    void itemsChanged();

private:
    QStringList items_;
    int index_ = -1;
};
