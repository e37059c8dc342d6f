#pragma once

#include <QList>

// Two-way bindings between the window's widgets and the station's controls: the
// widget shows the control, and what the operator does goes into the control,
// whose handlers then run as if the program had set the value. List and combo
// views follow their controls at most once per screen frame (ListBinding,
// ComboBinding); the other widgets follow at once.
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QSlider;
class QTabWidget;
class QWidget;

class Button;
class CheckBox;
class ComboBox;
class Control;
class Label;
class ListBox;
class MousePointer;
class OptionGroup;
class Slider;
class TextBox;

namespace Bind {
void enabled(QWidget* widget, Control& control);
void text(QLineEdit* edit, TextBox& box);
void check(QCheckBox* widget, CheckBox& box);
void button(QAbstractButton* widget, Button& button);
void label(QLabel* widget, Label& label);
void list(QListWidget* widget, ListBox& list);
void combo(QComboBox* widget, ComboBox& combo);
void tabs(QTabWidget* widget, OptionGroup& tab);
// One option button per option of the group, in index order.
void options(const QList<QAbstractButton*>& widgets, OptionGroup& group);
void slider(QSlider* widget, Slider& slider);
void progress(QProgressBar* widget, Slider& progress);
// A text box of several lines.
void textArea(QPlainTextEdit* edit, TextBox& box);
// The pointer over the whole application follows the station's mouse pointer.
void pointer(QWidget* window, MousePointer& pointer);
// One option button per option of the group, by index.
void options(const QList<QRadioButton*>& widgets, OptionGroup& group);
} // namespace Bind
