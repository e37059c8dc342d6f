/*
 * Mirrors a control's lines, choice and text in an editable combo widget and writes the operator's
 * input back. Signals about lines and choice only ask frame_ for a later update(), while changed
 * text is copied at once. The widget's activated and textEdited signals, which only the operator
 * raises, carry input the other way.
 */
#include "app/ComboBinding.h"

#include "app/ListBinding.h"
#include "platform/core/ComboBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringList>

ComboBinding::ComboBinding(QComboBox* widget, ComboBox& combo)
    : QObject(widget), widget_(widget), combo_(combo), frame_(widget, [this] { update(); })
{
    widget->setEditable(true);
    widget->setInsertPolicy(QComboBox::NoInsert);
    connect(&combo, &ComboBox::itemsChanged, this, [this] {
        refill_ = true;
        frame_.request();
    });
    // The program choosing a line moves the widget's choice too, so that the
    // operator's next step through the list starts from the line shown.
    connect(&combo, &ComboBox::clicked, this, [this] { frame_.request(); });
    connect(&combo, &ComboBox::changed, this, [this] {
        // After typing the texts already agree, so nothing is rewritten and the cursor stays where
        // the operator left it.
        if (widget_->currentText() != combo_.text()) {
            const QSignalBlocker quiet(widget_);
            widget_->setEditText(combo_.text());
        }
    });
    connect(widget, &QComboBox::activated, &combo, [&combo](int index) { combo.setListIndex(index); });
    connect(widget->lineEdit(), &QLineEdit::textEdited, &combo,
            [&combo](const QString& t) { combo.setText(t); });
    update();
}

void ComboBinding::update()
{
    const QSignalBlocker quiet(widget_);
    if (refill_) {
        QStringList lines;
        lines.reserve(combo_.items().size());
        for (const QString& line : combo_.items())
            lines.append(ListBinding::shown(line));
        widget_->clear();
        widget_->addItems(lines);
    }
    if (refill_ || widget_->currentIndex() != combo_.listIndex()) {
        // This puts the list line, perhaps cut, into the edit field, or empties the field for -1,
        // so setEditText must follow to bring back the control's own text.
        widget_->setCurrentIndex(combo_.listIndex());
        widget_->setEditText(combo_.text());
    }
    refill_ = false;
}
