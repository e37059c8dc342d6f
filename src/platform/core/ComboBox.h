#pragma once

#include "platform/core/TextBox.h"

#include <QStringList>

// A drop-down combo box: a text the operator may type, and a list to choose from.
// Choosing a line puts it into the text (changed()) and runs clicked(), also when
// the line was chosen before but another text has been typed since.
class ComboBox : public TextBox {
    Q_OBJECT
public:
    using TextBox::TextBox;

    const QStringList& items() const { return items_; }
    int listIndex() const { return index_; }
    void addItem(const QString& text);
    void clear();
    // An index outside -1..count-1 is refused; returns whether taken.
    bool setListIndex(int index);

Q_SIGNALS:
    void clicked();
    void itemsChanged();

private:
    QStringList items_;
    int index_ = -1;
};
