/*
 * Opens the window with a stored MIDI device and tone length and works the DTMF tab as an operator
 * would. It follows the restored choice to the device list, a keypad click to the MIDI messages,
 * and changes of the list and check box back to DTMF.INI. The steps build on each other: the
 * keypad needs the device opened at start-up, and unticking the box later closes that same device.
 */
#include "WindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using DtmfTabView = WindowFixture;

TEST_F(DtmfTabView, showsTheRestoredChoiceAndTheKeypadSoundsOnTheChosenDevice)
{
    midi.devices = {QStringLiteral("Synth A"), QStringLiteral("Synth B")};
    folder.write(QStringLiteral("DTMF.INI"), "[DTMF]\r\nDevice=Synth B\r\nENABLED= 1\r\nDTMF_LEN=25\r\n");
    open();
    // Index 4 is the DTMF tab. Its widgets count as visible only while the tab is in front.
    widget<QTabWidget>("SndTab")->setCurrentIndex(4);
    drain();

    auto* list = widget<QComboBox>("DTMF_Dev");
    auto* available = widget<QCheckBox>("DTMF_Avail");
    ASSERT_TRUE(list && available);
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    // Two fixed entries come before the devices, so "Synth B" is row 3 of the list but device 1 in
    // the MIDI calls.
    EXPECT_EQ(items, (QStringList{"Device not enabled", "MIDI Mapper", "Synth A", "Synth B"}));
    EXPECT_EQ(list->currentText(), QStringLiteral("Synth B"));
    EXPECT_TRUE(available->isChecked());
    EXPECT_TRUE(list->isVisible());

    // Sixteen keys in four rows: 1 2 3 A / 4 5 6 B / 7 8 9 C / * 0 # D.
    auto* grid = widget<QPushButton>("DTMF1")->parentWidget()->findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    QStringList rows;
    for (int r = 0; r < 4; ++r) {
        QString row;
        // Reads the captions by grid position, so a key placed in the wrong cell shows up even if
        // its name is right.
        for (int c = 0; c < 4; ++c)
            row += static_cast<QPushButton*>(grid->itemAtPosition(r, c)->widget())->text();
        rows << row;
    }
    EXPECT_EQ(rows, (QStringList{"123A", "456B", "789C", "*0#D"}));

    midi.calls.clear();
    events.reset();
    QTest::mouseClick(widget<QPushButton>("DTMF5"), Qt::LeftButton);
    EXPECT_EQ(events.count(), 25);
    EXPECT_EQ(midi.calls,
              (QStringList{"send 1 0x7f4f91", "send 1 0x7f4092", "send 1 0x7f4f81", "send 1 0x7f4082"}));

    // The operator's choice and the box are stored; clearing the box closes the device.
    list->setCurrentIndex(1);
    // Qt does not emit activated when code sets the index, so the test emits it to act as the
    // operator's choice.
    Q_EMIT list->activated(1);
    EXPECT_EQ(rawValue(QStringLiteral("DTMF.INI"), "DTMF", "Device"), QByteArray("MIDI Mapper"));
    midi.calls.clear();
    available->click();
    EXPECT_EQ(rawValue(QStringLiteral("DTMF.INI"), "DTMF", "ENABLED"), QByteArray(" 0"));
    // The device closed is still number 1, the one opened at start-up, although the list now names
    // the mapper.
    EXPECT_EQ(midi.calls, QStringList{"close 1"});
    list->lineEdit()->clear();
    QTest::keyClicks(list->lineEdit(), QStringLiteral("Typed"));
    EXPECT_EQ(rawValue(QStringLiteral("DTMF.INI"), "DTMF", "Device"), QByteArray("Typed"));
    // The typed name matches no entry in the list.
    EXPECT_EQ(station->tones.devices.MIDI_Device_ID, -3);
}

} // namespace
