/*
 * The usual pattern is a local lambda, show, which copies the control's state into the widget. It
 * runs once at binding time and again on the control's change signals, while the widget's own
 * signal, where it takes input, calls a setter of the control. Signal blockers and text
 * comparisons keep a copied value from coming back as if the operator had entered it. Sender and
 * context object are the two bound ends, so Qt drops a connection when either is destroyed.
 */
#include "app/Bind.h"

#include "app/ComboBinding.h"
#include "app/ListBinding.h"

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

// A widget without a parent would open as a window of its own on setVisible(true), so place it in
// its parent before binding it.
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
    // Typing can come back here: textEdited sets the box, whose textSet runs show. The texts are
    // equal by then, so setText, which would throw the cursor to the end, is skipped.
    auto show = [edit, &box] {
        if (edit->text() != box.text()) {
            const QSignalBlocker quiet(edit);
            edit->setText(box.text());
        }
    };
    show();
    QObject::connect(&box, &TextBox::textSet, edit, show);
    QObject::connect(edit, &QLineEdit::textEdited, &box, [&box](const QString& t) { box.setText(t); });
    enabled(edit, box);
}

void check(QCheckBox* widget, CheckBox& box)
{
    widget->setTristate(false);
    auto show = [widget, &box] {
        const QSignalBlocker quiet(widget);
        widget->setCheckState(box.value() == CheckBox::Checked  ? Qt::Checked
                              : box.value() == CheckBox::Grayed ? Qt::PartiallyChecked
                                                                : Qt::Unchecked);
    };
    show();
    QObject::connect(&box, &CheckBox::clicked, widget, show);
    // QCheckBox emits clicked for a click but not for setCheckState, so only the operator's action
    // reaches the box. It writes Checked or Unchecked, never Grayed.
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
    new ListBinding(widget, list); // a child of the widget
    enabled(widget, list);
}

void combo(QComboBox* widget, ComboBox& combo)
{
    new ComboBinding(widget, combo); // a child of the widget
    enabled(widget, combo);
}

void tabs(QTabWidget* widget, OptionGroup& tab)
{
    auto show = [widget, &tab] {
        // currentChanged is also emitted for a setCurrentIndex from code; unblocked, a tab chosen
        // by the program would be written back into the group.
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
    // The first button is the context for the whole row, so the buttons should share one lifetime,
    // as children of one parent do.
    QObject::connect(&group, &OptionGroup::clicked, widgets.value(0), show);
    for (int i = 0; i < widgets.size(); ++i) {
        // A click on the set option leaves it set (the button alone would clear it).
        QObject::connect(widgets.at(i), &QAbstractButton::clicked, &group, [&group, i, show] {
            // With option 1 set, a click on button 1 has already unchecked it when clicked
            // arrives. The index stays 1, so show is called directly instead of relying on a
            // signal from the group.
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
        // The range goes first because setValue clamps to it: moving from 0..100 to 0..200 with
        // value 150 would otherwise stop at 100. Narrowing the range can itself change the
        // widget's value, which the blocker keeps from reaching the control.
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
    // Display only: no signal of the bar is connected back, so no blocker is needed. Range before
    // value, as for the slider.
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
    // setPlainText resets the cursor and the undo history, so it runs only when the texts really
    // differ, not after each typed character.
    auto show = [edit, &box] {
        if (edit->toPlainText() != box.text()) {
            const QSignalBlocker quiet(edit);
            edit->setPlainText(box.text());
        }
    };
    show();
    QObject::connect(&box, &TextBox::textSet, edit, show);
    // Unlike QLineEdit's textEdited, textChanged also fires for changes made by code, which is why
    // show blocks signals around setPlainText.
    QObject::connect(edit, &QPlainTextEdit::textChanged, &box,
                     [edit, &box] { box.setText(edit->toPlainText()); });
    enabled(edit, box);
}

void pointer(QWidget* window, MousePointer& pointer)
{
    // Override cursors form a stack, so each push needs exactly one pop. The flag allows one push
    // however often changed arrives with the hourglass still set, and no pop without a push. It
    // lives in the connection's own copy of the lambda, hence mutable.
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
    // Runs after the loop because Qt refuses to uncheck the checked button of an auto-exclusive
    // set; exclusivity has to be off before a group with no option set can be shown.
    show();
    QObject::connect(&group, &OptionGroup::clicked, widgets.value(0), show);
}

} // namespace Bind
