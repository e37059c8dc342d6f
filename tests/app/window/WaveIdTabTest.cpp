/*
 * Drives the wave ID controls of the real main window through the slider, mouse clicks and a
 * prepared file answer. Each change is checked twice: in the widgets or status bar, and as stored
 * in Quorvane.INI. The play button starts disabled and is expected enabled once a file is
 * selected.
 */
#include "WindowFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace {

using WaveIdTab = WindowFixture;

TEST_F(WaveIdTab, theOperatorsSliderSelectAndBoxesReachTheSettings)
{
    open();
    auto* slider = widget<QSlider>("Wave_Interval");
    auto* minutes = widget<QLabel>("Lbl20");
    auto* play = widget<QPushButton>("WaveBn0");
    auto* file = widget<QLineEdit>("Wave_File0");
    auto* cos = widget<QCheckBox>("COS_Avail");
    ASSERT_TRUE(slider && minutes && play && file && cos);
    EXPECT_EQ(minutes->text(), QStringLiteral("Disabled"));
    EXPECT_FALSE(play->isEnabled());
    EXPECT_EQ(slider->maximum(), 30);

    slider->setValue(5);
    EXPECT_EQ(minutes->text(), QStringLiteral(" 5 Minutes"));
    EXPECT_EQ(rawValue(QStringLiteral("Quorvane.INI"), "WAVE", "Interval"), QByteArray("5"));

    const QString wave = folder.file(QStringLiteral("id.wav"));
    folder.write(QStringLiteral("id.wav"), "RIFF");
    dialogs.answerFile(wave);
    QTest::mouseClick(widget<QPushButton>("WaveSel0"), Qt::LeftButton);
    EXPECT_EQ(file->text(), wave);
    EXPECT_TRUE(play->isEnabled());
    EXPECT_EQ(rawValue(QStringLiteral("Quorvane.INI"), "WAVE", "Id File"), wave.toUtf8());

    QTest::mouseClick(cos, Qt::LeftButton);
    EXPECT_EQ(station->StatusBar1.Panels[2].caption(), QStringLiteral("COS Available"));
    // rawValue keeps blanks, so the leading space is part of the expected value, unlike the plain
    // "5" stored for the interval.
    EXPECT_EQ(rawValue(QStringLiteral("Quorvane.INI"), "WAVE", "COS ENABLED"), QByteArray(" 1"));
}

} // namespace
