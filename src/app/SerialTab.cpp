/*
 * Builds one serial settings page from widgets and ties them to the panel's controls through Bind,
 * so the tab itself keeps no state. The constructor puts a row of check boxes above one outer
 * group box, which holds two rows of option frames made by optionFrame. Object names start with
 * the caller's prefix, which keeps two tabs apart.
 */
#include "app/SerialTab.h"

#include "app/Bind.h"
#include "ports/SerialPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// A captioned frame of option buttons in the given number of columns, filled column
// by column.
QGroupBox* optionFrame(OptionGroup& group, const SerialPanel::Group& desc, const QString& name, int columns)
{
    auto* frame = new QGroupBox(QLatin1String(desc.frame));
    auto* grid = new QGridLayout(frame);
    // Rounds up so that a short last column fits: 5 captions in 2 columns give (5 + 1) / 2 = 3
    // rows. With no captions this is 0, but then the loop that divides by it does not run.
    const int rows = int((desc.captions.size() + columns - 1) / columns);
    QList<QRadioButton*> buttons;
    for (int i = 0; i < desc.captions.size(); ++i) {
        auto* button = new QRadioButton(desc.captions.at(i));
        button->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        // With 3 rows, button 4 goes to row 4 % 3 = 1, column 4 / 3 = 1.
        grid->addWidget(button, i % rows, i / rows);
        buttons << button;
    }
    Bind::options(buttons, group);
    return frame;
}
} // namespace

SerialTab::SerialTab(SerialPanel& panel, const QString& prefix, CheckBox* view, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* avail = new QCheckBox(QStringLiteral("Available"));
    avail->setObjectName(prefix + QStringLiteral("_Avail"));
    Bind::check(avail, panel.Avail);
    top->addWidget(avail);
    // Without a view control the row holds the "Available" box alone.
    if (view) {
        auto* viewBox = new QCheckBox(QStringLiteral("View All traffic in receive area"));
        viewBox->setObjectName(prefix + QStringLiteral("_View"));
        Bind::check(viewBox, *view);
        top->addWidget(viewBox);
    }
    top->addStretch();
    column->addLayout(top);

    auto* outer = new QGroupBox;
    outer->setObjectName(prefix + QStringLiteral("_Frame"));
    // Qt disables the children of a disabled widget, so this one binding covers all six option
    // frames; the check boxes above stay outside it.
    Bind::enabled(outer, panel.Frame);
    auto* rows = new QVBoxLayout(outer);
    auto* upper = new QHBoxLayout;
    upper->addWidget(optionFrame(panel.Baud, SerialPanel::BaudGroup, prefix + QStringLiteral("_Baud"), 1));
    upper->addWidget(
        optionFrame(panel.Parity, SerialPanel::ParityGroup, prefix + QStringLiteral("_Parity"), 1));
    upper->addWidget(optionFrame(panel.Bits, SerialPanel::BitsGroup, prefix + QStringLiteral("_Bits"), 1));
    upper->addWidget(optionFrame(panel.Stop, SerialPanel::StopGroup, prefix + QStringLiteral("_Stop"), 1));
    auto* lower = new QHBoxLayout;
    lower->addWidget(optionFrame(panel.Port, SerialPanel::PortGroup, prefix + QStringLiteral("_Port"), 2));
    lower->addWidget(optionFrame(panel.Flow, SerialPanel::FlowGroup, prefix + QStringLiteral("_Flow"), 2));
    rows->addLayout(upper);
    rows->addLayout(lower);
    column->addWidget(outer);
    column->addStretch();
}
