/*
 * Builds a form with one line edit per text box of the entry object and passes each Enter press on
 * to it. The widgets hold no sending logic: the text is bound to the entry's controls, and
 * Snd_KeyPress() is told only the box index and the key.
 */
#include "app/TextTab.h"

#include "app/Bind.h"
#include "link/TextEntry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TextTab::TextTab(TextEntry& entry, QWidget* parent) : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    for (int i = 0; i < TextEntry::Boxes; ++i) {
        auto* box = new QLineEdit;
        box->setObjectName(QStringLiteral("Snd%1").arg(i));
        Bind::text(box, entry.Snd[i]);
        // A line edit takes no new line and does not beep on Enter: the key goes to
        // the box's handler only.
        connect(box, &QLineEdit::returnPressed, &entry, [&entry, i] {
            // i is captured by value because the loop variable is gone by the time Enter is
            // pressed.
            int key = TextEntry::Enter;
            entry.Snd_KeyPress(i, key);
        });
        // Row 3 is the "TNC:" box, the one that shares its row with a button. The others take the
        // plain form row and skip the rest of the loop body.
        if (i != 3) {
            form->addRow(TextEntry::Captions[i], box);
            continue;
        }
        auto* row = new QHBoxLayout;
        auto* breakButton = new QPushButton(entry.BreakBn.caption());
        breakButton->setObjectName(QStringLiteral("BreakBn"));
        Bind::button(breakButton, entry.BreakBn);
        row->addWidget(box);
        row->addWidget(breakButton);
        form->addRow(TextEntry::Captions[i], row);
    }
}
