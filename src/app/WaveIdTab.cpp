/*
 * Lays out the wave identification page and binds its inputs to controls of WaveId and
 * CosDetector; the tab stores nothing and handles no click itself. The two helpers each make a
 * widget, name it and bind it in one step, and the constructor stacks the results from top to
 * bottom.
 */
#include "app/WaveIdTab.h"

#include "app/Bind.h"
#include "tones/CosDetector.h"
#include "tones/WaveId.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {
// The caption comes from the control, so the wording of a button is decided there and not in this
// tab.
QPushButton* pushButton(Button& button, const QString& name)
{
    auto* push = new QPushButton(button.caption());
    push->setObjectName(name);
    Bind::button(push, button);
    return push;
}

QLineEdit* lineEdit(TextBox& box, const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    Bind::text(edit, box);
    return edit;
}
} // namespace

WaveIdTab::WaveIdTab(WaveId& wave, CosDetector& cos, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    auto* available = new QCheckBox(QStringLiteral("Available"));
    available->setObjectName(QStringLiteral("Wave_Avail"));
    Bind::check(available, wave.Wave_Avail);
    column->addWidget(available);

    auto* options = new QGroupBox(QStringLiteral("Wave Options"));
    auto* inside = new QVBoxLayout(options);
    auto* rows = new QGridLayout;
    const QString captions[3] = {QStringLiteral("Id"), QStringLiteral("Hello"), QStringLiteral("Bye")};
    // Row i takes element i of each array, so the captions must keep the order of WaveId's
    // elements: row 1 is "Hello" with Wave_File1, WaveBn1 and WaveSel1.
    for (int i = 0; i < 3; ++i) {
        rows->addWidget(new QLabel(captions[i]), i, 0);
        rows->addWidget(lineEdit(wave.Wave_File[i], QStringLiteral("Wave_File%1").arg(i)), i, 1);
        rows->addWidget(pushButton(wave.WaveBn[i], QStringLiteral("WaveBn%1").arg(i)), i, 2);
        rows->addWidget(pushButton(wave.WaveSel[i], QStringLiteral("WaveSel%1").arg(i)), i, 3);
    }
    inside->addLayout(rows);

    auto* cw = new QGroupBox(QStringLiteral("CW Id"));
    auto* cwRow = new QHBoxLayout(cw);
    // The element is chosen by WaveId::CwId but the object names carry a literal 3, so changing
    // the constant would not rename the widgets.
    cwRow->addWidget(lineEdit(wave.Wave_File[WaveId::CwId], QStringLiteral("Wave_File3")));
    cwRow->addWidget(pushButton(wave.WaveBn[WaveId::CwId], QStringLiteral("WaveBn3")));
    inside->addWidget(cw);

    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(new QLabel(QStringLiteral("Id Interval")));
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("Wave_Interval"));
    slider->setTickPosition(QSlider::TicksBelow);
    // This only spaces the marks; it does not keep the slider from stopping between them.
    slider->setTickInterval(5);
    Bind::slider(slider, wave.Wave_Interval);
    intervalRow->addWidget(slider, 1);
    auto* minutes = new QLabel;
    minutes->setObjectName(QStringLiteral("Lbl20"));
    // Reserves the width of a long sample text in the label's own font, so the slider beside it
    // keeps its length while shorter texts come and go.
    minutes->setMinimumWidth(minutes->fontMetrics().horizontalAdvance(QStringLiteral(" 30 Minutes ")));
    Bind::label(minutes, wave.Lbl20);
    intervalRow->addWidget(minutes);
    inside->addLayout(intervalRow);

    auto* cosBox = new QCheckBox(QStringLiteral("COS Busy Detection"));
    cosBox->setObjectName(QStringLiteral("COS_Avail"));
    Bind::check(cosBox, cos.COS_Avail);
    inside->addWidget(cosBox);

    column->addWidget(options);
    column->addStretch();
}
