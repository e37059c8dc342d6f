/*
 * Builds the page for the tone device and its keypad, and binds the widgets to the controls inside
 * Tones. The constructor does all the work; afterwards the bindings alone link widgets and
 * controls, so the Tones object has to outlive them.
 */
#include "app/DtmfTab.h"

#include "app/Bind.h"
#include "tones/DtmfKeys.h"
#include "tones/Tones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DtmfTab::DtmfTab(Tones& tones, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);

    auto* device = new QGroupBox(QStringLiteral("DTMF (MIDI) Device"));
    auto* deviceRow = new QHBoxLayout(device);
    auto* list = new QComboBox;
    list->setObjectName(QStringLiteral("DTMF_Dev"));
    list->setEditable(true);
    // The box is editable, and without NoInsert Qt would add typed text to the list as a new entry
    // on Enter.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setMinimumContentsLength(32);
    Bind::combo(list, tones.devices.DTMF_Dev);
    auto* available = new QCheckBox(QStringLiteral("Available"));
    available->setObjectName(QStringLiteral("DTMF_Avail"));
    Bind::check(available, tones.DTMF_Avail);
    deviceRow->addWidget(list, 1);
    deviceRow->addWidget(available);
    column->addWidget(device);

    auto* keypad = new QGridLayout;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // One index picks the caption, the object name and the bound control, so a key cannot
            // show one digit and press another; the grid position matters only for this lookup.
            const int key = DtmfKeys::at(row, col);
            auto* button = new QPushButton(QLatin1String(DtmfKeys::Keys.at(std::size_t(key)).caption));
            button->setObjectName(QStringLiteral("DTMF%1").arg(key));
            button->setFixedSize(48, 40);
            Bind::button(button, tones.dtmf.DTMF[key]);
            keypad->addWidget(button, row, col);
        }
    }
    auto* keypadRow = new QHBoxLayout;
    keypadRow->addLayout(keypad);
    // The stretch takes the spare width and keeps the keys together at the left.
    keypadRow->addStretch();
    column->addLayout(keypadRow);
    column->addStretch();
}
