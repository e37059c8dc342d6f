#include "app/Bind.h"

#include "platform/core/Button.h"
#include "platform/core/CheckBox.h"
#include "platform/core/ComboBox.h"
#include "platform/core/Label.h"
#include "platform/core/ListBox.h"
#include "platform/core/MousePointer.h"
#include "platform/core/OptionGroup.h"
#include "platform/core/Slider.h"
#include "platform/core/TextBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>

namespace Bind {

void enabled(QWidget* widget, Control& control)
{
    auto show = [widget, &control] {
        widget->setEnabled(control.enabled());
        widget->setVisible(control.visible());
    };
    show();
    QObject::connect(&control, &Control::enabledChanged, widget, show);
    QObject::connect(&control, &Control::visibleChanged, widget, show);
}

void text(QLineEdit* edit, TextBox& box)
{
    auto show = [edit, &box] {
        if (edit->text() != box.text()) {
            const QSignalBlocker quiet(edit);
            edit->setText(box.text());
        }
    };
    show();
    QObject::connect(&box, &TextBox::changed, edit, show);
    QObject::connect(edit, &QLineEdit::textEdited, &box, [&box](const QString& t) { box.setText(t); });
    enabled(edit, box);
}

void check(QCheckBox* widget, CheckBox& box)
{
    widget->setTristate(false);
    auto show = [widget, &box] {
        const QSignalBlocker quiet(widget);
        widget->setCheckState(box.value() == CheckBox::Checked   ? Qt::Checked
                              : box.value() == CheckBox::Grayed ? Qt::PartiallyChecked
                                                                : Qt::Unchecked);
    };
    show();
    QObject::connect(&box, &CheckBox::clicked, widget, show);
    QObject::connect(widget, &QCheckBox::clicked, &box,
                     [&box](bool on) { box.setValue(on ? CheckBox::Checked : CheckBox::Unchecked); });
    enabled(widget, box);
}

void button(QAbstractButton* widget, Button& button)
{
    QObject::connect(widget, &QAbstractButton::clicked, &button, [&button] { button.click(); });
    enabled(widget, button);
}

void label(QLabel* widget, Label& label)
{
    auto show = [widget, &label] { widget->setText(label.caption()); };
    show();
    QObject::connect(&label, &Label::changed, widget, show);
    enabled(widget, label);
}

void list(QListWidget* widget, ListBox& list)
{
    auto fill = [widget, &list] {
        const QSignalBlocker quiet(widget);
        widget->clear();
        widget->addItems(list.items());
        widget->setCurrentRow(list.listIndex());
    };
    auto select = [widget, &list] {
        const QSignalBlocker quiet(widget);
        widget->setCurrentRow(list.listIndex());
        if (list.listIndex() >= 0)
            widget->scrollToItem(widget->item(list.listIndex()));
    };
    // One line added or removed touches one row of the widget (the receive list takes
    // a line, and drops its oldest, for every line the station shows).
    auto inserted = [widget, &list](int index) {
        const QSignalBlocker quiet(widget);
        widget->insertItem(index, list.item(index));
    };
    auto removed = [widget, &list](int index) {
        const QSignalBlocker quiet(widget);
        delete widget->takeItem(index);
        widget->setCurrentRow(list.listIndex());
    };
    fill();
    QObject::connect(&list, &ListBox::itemsChanged, widget, fill);
    QObject::connect(&list, &ListBox::itemInserted, widget, inserted);
    QObject::connect(&list, &ListBox::itemRemoved, widget, removed);
    QObject::connect(&list, &ListBox::clicked, widget, select);
    QObject::connect(widget, &QListWidget::currentRowChanged, &list, [&list](int row) { list.setListIndex(row); });
    enabled(widget, list);
}

void combo(QComboBox* widget, ComboBox& combo)
{
    widget->setEditable(true);
    widget->setInsertPolicy(QComboBox::NoInsert);
    auto fill = [widget, &combo] {
        const QSignalBlocker quiet(widget);
        widget->clear();
        widget->addItems(combo.items());
        widget->setCurrentIndex(combo.listIndex());
        widget->setEditText(combo.text());
    };
    auto show = [widget, &combo] {
        if (widget->currentText() != combo.text()) {
            const QSignalBlocker quiet(widget);
            widget->setEditText(combo.text());
        }
    };
    // The program choosing a line moves the widget's choice too, so that the
    // operator's next step through the list starts from the line shown.
    auto select = [widget, &combo] {
        if (widget->currentIndex() != combo.listIndex()) {
            const QSignalBlocker quiet(widget);
            widget->setCurrentIndex(combo.listIndex());
            widget->setEditText(combo.text());
        }
    };
    fill();
    QObject::connect(&combo, &ComboBox::itemsChanged, widget, fill);
    QObject::connect(&combo, &ComboBox::changed, widget, show);
    QObject::connect(&combo, &ComboBox::clicked, widget, select);
    QObject::connect(widget, &QComboBox::activated, &combo, [&combo](int index) { combo.setListIndex(index); });
    QObject::connect(widget->lineEdit(), &QLineEdit::textEdited, &combo,
                     [&combo](const QString& t) { combo.setText(t); });
    enabled(widget, combo);
}

void tabs(QTabWidget* widget, OptionGroup& tab)
{
    auto show = [widget, &tab] {
        const QSignalBlocker quiet(widget);
        widget->setCurrentIndex(tab.index());
    };
    show();
    QObject::connect(&tab, &OptionGroup::clicked, widget, show);
    QObject::connect(widget, &QTabWidget::currentChanged, &tab, [&tab](int index) { tab.setIndex(index); });
}

void options(const QList<QAbstractButton*>& widgets, OptionGroup& group)
{
    auto show = [widgets, &group] {
        for (int i = 0; i < widgets.size(); ++i) {
            const QSignalBlocker quiet(widgets.at(i));
            // Not auto-exclusive: the group may have no option set.
            widgets.at(i)->setAutoExclusive(false);
            widgets.at(i)->setChecked(group.isSet(i));
        }
    };
    show();
    QObject::connect(&group, &OptionGroup::clicked, widgets.value(0), show);
    for (int i = 0; i < widgets.size(); ++i) {
        // A click on the set option leaves it set (the button alone would clear it).
        QObject::connect(widgets.at(i), &QAbstractButton::clicked, &group, [&group, i, show] {
            group.setIndex(i);
            show();
        });
        enabled(widgets.at(i), group);
    }
}

void slider(QSlider* widget, Slider& slider)
{
    auto show = [widget, &slider] {
        const QSignalBlocker quiet(widget);
        widget->setRange(slider.min(), slider.max());
        widget->setValue(slider.value());
    };
    show();
    QObject::connect(&slider, &Slider::changed, widget, show);
    QObject::connect(&slider, &Slider::rangeChanged, widget, show);
    QObject::connect(widget, &QSlider::valueChanged, &slider, [&slider](int v) { slider.setValue(v); });
    enabled(widget, slider);
}

void progress(QProgressBar* widget, Slider& progress)
{
    auto show = [widget, &progress] {
        widget->setRange(progress.min(), progress.max());
        widget->setValue(progress.value());
    };
    show();
    QObject::connect(&progress, &Slider::changed, widget, show);
    QObject::connect(&progress, &Slider::rangeChanged, widget, show);
    enabled(widget, progress);
}

void textArea(QPlainTextEdit* edit, TextBox& box)
{
    auto show = [edit, &box] {
        if (edit->toPlainText() != box.text()) {
            const QSignalBlocker quiet(edit);
            edit->setPlainText(box.text());
        }
    };
    show();
    QObject::connect(&box, &TextBox::changed, edit, show);
    QObject::connect(edit, &QPlainTextEdit::textChanged, &box, [edit, &box] { box.setText(edit->toPlainText()); });
    enabled(edit, box);
}

void pointer(QWidget* window, MousePointer& pointer)
{
    auto show = [overridden = false, &pointer]() mutable {
        const bool busy = pointer.shape() == MousePointer::Shape::Hourglass;
        if (busy && !overridden)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (!busy && overridden)
            QApplication::restoreOverrideCursor();
        overridden = busy;
    };
    QObject::connect(&pointer, &MousePointer::changed, window, show);
}

void options(const QList<QRadioButton*>& widgets, OptionGroup& group)
{
    // The group decides which option is set (none before it is loaded), so the
    // buttons are not exclusive among themselves.
    auto show = [widgets, &group] {
        for (int i = 0; i < widgets.size(); ++i) {
            const QSignalBlocker quiet(widgets.at(i));
            widgets.at(i)->setChecked(group.isSet(i));
        }
    };
    for (int i = 0; i < widgets.size(); ++i) {
        widgets.at(i)->setAutoExclusive(false);
        QObject::connect(widgets.at(i), &QAbstractButton::clicked, &group, [&group, i, show] {
            group.setIndex(i);
            show();
        });
        enabled(widgets.at(i), group);
    }
    show();
    QObject::connect(&group, &OptionGroup::clicked, widgets.value(0), show);
}

}  // namespace Bind
