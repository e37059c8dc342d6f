/*
 * Builds each dialog on the stack or through a static call, runs it modally and turns the outcome
 * into the answer types of Dialogs. The helpers map icons and button choices to their Qt
 * counterparts and supply a caption where the title is empty. Cancelling a text or file dialog
 * gives nullopt.
 */
#include "app/QtDialogs.h"

#include "app/BoxTitleWidth.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace {

QString titleOr(const QString& title)
{
    return title.isEmpty() ? QtDialogs::ProgramTitle : title;
}

QMessageBox::Icon boxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::Exclamation:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::None:
        break;
    }
    // Reached for None, and for a value outside the enumeration.
    return QMessageBox::NoIcon;
}

struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton first; // the default button
    Dialogs::Answer closed;            // the answer of a box closed without a button
};

// Keeps the buttons, the default and the closing answer together, so a new button choice needs all
// three. YesNo, for example, has Yes as default but answers No when closed.
ButtonSet buttonSet(Dialogs::Buttons buttons)
{
    using B = QMessageBox;
    switch (buttons) {
    case Dialogs::Buttons::OkCancel:
        return {B::Ok | B::Cancel, B::Ok, Dialogs::Answer::Cancel};
    case Dialogs::Buttons::YesNo:
        return {B::Yes | B::No, B::Yes, Dialogs::Answer::No};
    case Dialogs::Buttons::YesNoCancel:
        return {B::Yes | B::No | B::Cancel, B::Yes, Dialogs::Answer::Cancel};
    case Dialogs::Buttons::Ok:
        break;
    }
    return {B::Ok, B::Ok, Dialogs::Answer::Ok};
}

} // namespace

QtDialogs::QtDialogs(QWidget* parent) : parent_(parent) {}

Dialogs::Answer QtDialogs::messageBox(const QString& text, Buttons buttons, const QString& title, Icon icon)
{
    const ButtonSet set = buttonSet(buttons);
    // parent_ becomes null when its window is destroyed, and the box then opens without a parent.
    QMessageBox box(boxIcon(icon), titleOr(title), text, set.buttons, parent_);
    // Texts may come from outside (a linked station's message): shown as written,
    // never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(set.first);
    // Must come before exec(), which returns only once the box is closed.
    widenForTitle(box);
    box.exec();
    // If no button was clicked, standardButton() gives NoButton, and the default branch returns
    // the closing answer of this button set.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return set.closed;
    }
}

// QInputDialog has no setter for the text format of its label, so the labels are reached as child
// objects, after setLabelText has given the dialog its prompt.
std::optional<QString> QtDialogs::inputBox(const QString& prompt, const QString& title,
                                           const QString& proposed)
{
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(titleOr(title));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(prompt);
    dialog.setTextValue(proposed);
    // The prompt may be a linked station's question: shown as written, never as markup.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    widenForTitle(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // OK on an empty field returns an empty string, which callers can tell from the nullopt of a
    // cancelled dialog.
    return dialog.textValue();
}

std::optional<QString> QtDialogs::openFileName(const QString& title, const QString& folder,
                                               const QString& filter)
{
    const QString file = QFileDialog::getOpenFileName(parent_, title, folder, filter);
    // Qt reports a cancelled file dialog as an empty name, so here empty means that nothing was
    // chosen.
    if (file.isEmpty())
        return std::nullopt;
    return file;
}
