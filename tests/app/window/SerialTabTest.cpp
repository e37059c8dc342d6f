/*
 * Drives the radio, frequency and TNC tabs through a real window and checks both ends of each
 * action: the widget, and the station's model or the INI file. The fixture points the COM names at
 * missing paths before the window fixture starts. The tests then select a tab by its index, drain
 * events so that the widgets follow, and click. Pop-ups and input boxes run inside a click, so
 * their answers are prepared beforehand.
 */
#include "WindowFixture.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>

namespace {

// The serial tabs with devices that do not exist, so nothing real is ever opened.
struct SerialTabs : WindowFixture {
    void SetUp() override
    {
        // Set ahead of the base SetUp, so the names already lead nowhere when the fixture starts.
        for (int n = 1; n <= 4; ++n)
            qputenv(QStringLiteral("COM%1").arg(n).toLatin1().constData(),
                    folder.file(QStringLiteral("no-such-tty%1").arg(n)).toLocal8Bit());
        WindowFixture::SetUp();
    }
    void TearDown() override
    {
        // The base goes down first, while the names still point at the missing files. The
        // variables belong to the process and would otherwise reach later tests.
        WindowFixture::TearDown();
        for (const char* name : {"COM1", "COM2", "COM3", "COM4"})
            qunsetenv(name);
    }
};

// Option buttons take a click on their indicator or caption, not beside them.
QPoint onIndicator(const QWidget* button)
{
    // Six pixels in from the left at mid-height: a button 20 high is clicked at (6, 10).
    return QPoint(6, button->height() / 2);
}

TEST_F(SerialTabs, bothPanelsShowTheStoredChoicesAndStoreTheOperatorsClicks)
{
    open();
    // One row per panel, so both pass through the same steps. The panel is held by reference, so
    // the checks below read the station's live values and not a copy.
    const struct {
        int tab;
        const char* prefix;
        const char* file;
        const char* section;
        SerialPanel& panel;
    } tabs[] = {{1, "RAD", "Radio.INI", "RADIO", station->ports.RAD},
                {3, "TNC", "TNC.INI", "TNC", station->ports.TNC}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.prefix);
        station->SndTab.setIndex(t.tab);
        drain();
        const QString prefix = QLatin1String(t.prefix);
        auto* frame = widget<QGroupBox>((prefix + "_Frame").toLatin1().constData());
        auto* avail = widget<QCheckBox>((prefix + "_Avail").toLatin1().constData());
        auto* xonRts = widget<QRadioButton>((prefix + "_Flow_3").toLatin1().constData());
        auto* xonXoff = widget<QRadioButton>((prefix + "_Flow_1").toLatin1().constData());
        ASSERT_TRUE(frame && avail && xonRts && xonXoff);
        EXPECT_EQ(xonRts->text(), "Xon/RTS");
        EXPECT_TRUE(xonXoff->isChecked());
        EXPECT_TRUE(widget<QRadioButton>((prefix + "_Port_1").toLatin1().constData())->isChecked());
        EXPECT_TRUE(widget<QRadioButton>((prefix + "_Baud_5").toLatin1().constData())->isChecked());
        // Greyed before any click; the option buttons inside can't take the mouse until the frame
        // is enabled.
        EXPECT_FALSE(frame->isEnabled());

        // Checked: the opening fails silently, the frame stays greyed.
        QTest::mouseClick(avail, Qt::LeftButton);
        EXPECT_EQ(t.panel.Avail.value(), CheckBox::Checked);
        EXPECT_FALSE(frame->isEnabled());
        // This second click clears the box again, which enables the frame for the option clicks
        // that follow.
        QTest::mouseClick(avail, Qt::LeftButton);
        EXPECT_TRUE(frame->isEnabled());

        QTest::mouseClick(xonRts, Qt::LeftButton, {}, onIndicator(xonRts));
        EXPECT_TRUE(xonRts->isChecked());
        EXPECT_FALSE(xonXoff->isChecked());
        // The model's index matches the number in the widget's name, here _Flow_3, while the file
        // keeps the choice as the text XON/RTS.
        EXPECT_EQ(t.panel.Flow.index(), 3);
        // A second click on the chosen option keeps it chosen.
        QTest::mouseClick(xonRts, Qt::LeftButton, {}, onIndicator(xonRts));
        EXPECT_TRUE(xonRts->isChecked());
        EXPECT_EQ(station->settings.Read_INI(QLatin1String(t.file), QLatin1String(t.section),
                                             QStringLiteral("HANDSHAKE"), QString()),
                  "XON/RTS");
    }
    EXPECT_EQ(window->findChild<QCheckBox*>(QStringLiteral("RAD_View")), nullptr);
    auto* view = widget<QCheckBox>("TNC_View");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(), "View All traffic in receive area");
    QTest::mouseClick(view, Qt::LeftButton);
    EXPECT_EQ(station->TNC_View.value(), CheckBox::Checked);
    // Reads the raw bytes, so the blank after the equals sign and the CRLF count too.
    EXPECT_TRUE(folder.read(QStringLiteral("TNC.INI")).contains("VIEW= 1\r\n"));
}

} // namespace

namespace {

TEST_F(SerialTabs, theFreqTabShowsTheRadioFileAndItsPopUpAddsABand)
{
    open();
    station->SndTab.setIndex(2);
    drain();
    auto* list = widget<QListWidget>("FrqLst");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rows(list), station->ports.Freq.FrqLst.items());

    // Queued before the pop-up opens, because picking "Add" asks for the band's name at once. The
    // answer 2m comes back as the section line [2M].
    dialogs.answerInput(QStringLiteral("2m"));
    const QString offered = pickFirstFromPopUp(list);

    EXPECT_EQ(offered, "Add|Edit|");
    EXPECT_TRUE(rows(list).contains("[2M]"));
    EXPECT_TRUE(rows(list).contains("MODE=AM|"));
}

} // namespace

namespace {

// The operator's clicks on the band list, through the window as the window system
// delivers them: a left click selects a line; a right click on another line opens the
// pop-up without selecting that one, so "Edit" edits the line selected before.
TEST_F(SerialTabs, aRightClickOnTheBandListLeavesTheSelectionForEdit)
{
    // Written before open() so that the list already holds this band when its tab is shown.
    folder.write(QStringLiteral("Radio.INI"), "[20M]\r\nLow=0\r\nHigh=0\r\nRXTX=RX\r\nMODE=AM|\r\n");
    open();
    station->SndTab.setIndex(2);
    drain();
    auto* list = widget<QListWidget>("FrqLst");
    ASSERT_NE(list, nullptr);
    const QStringList lines = rows(list);
    // Rows are looked up by their text; indexOf gives -1 for a missing line, which the asserts
    // stop before it is used as a row.
    const int mode = int(lines.indexOf(QStringLiteral("MODE=AM|")));
    const int high = int(lines.indexOf(QStringLiteral("High=0")));
    ASSERT_GE(mode, 0);
    ASSERT_GE(high, 0);
    // Clicks go to the native window and not to the list, so Qt itself finds the widget under the
    // pointer and raises the context menu event. That is why at() maps a row's centre into window
    // coordinates.
    QWindow* shown = window->windowHandle();
    ASSERT_NE(shown, nullptr);
    auto at = [&](int row) {
        return list->viewport()->mapTo(window.get(), list->visualItemRect(list->item(row)).center());
    };

    QTest::mouseClick(shown, Qt::LeftButton, {}, at(mode));
    ASSERT_EQ(station->ports.Freq.FrqLst.listIndex(), mode);

    // The timer must be running before the right click, since the menu has to be read and closed
    // by the time that click returns. With an interval of 0 it polls on every pass of the event
    // loop until a pop-up is there.
    QString offered;
    QTimer pick;
    QObject::connect(&pick, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before the action is triggered, so that an event loop nested in the edit can't
        // run this handler again.
        pick.stop();
        for (QAction* action : menu->actions())
            offered += action->text() + QLatin1Char('|');
        if (QAction* edit = menu->findChild<QAction*>(QStringLiteral("FrqEdit")))
            edit->trigger();
        menu->close();
    });
    pick.start(0);
    dialogs.answerInput(QStringLiteral("AM|FM|"));
    QTest::mouseClick(shown, Qt::RightButton, {}, at(high));
    pick.stop();

    EXPECT_EQ(offered, "Add|Edit|");
    ASSERT_FALSE(dialogs.asked().empty());
    const auto& asked = dialogs.asked().back();
    EXPECT_EQ(asked.text, "Enter New Value");
    EXPECT_EQ(asked.title, "20M");
    // The proposed value tells which line is edited: AM| belongs to the selected MODE line,
    // whereas the right-clicked High line would have offered 0.
    EXPECT_EQ(asked.proposed, "AM|");
    const QByteArray file = folder.read(QStringLiteral("Radio.INI"));
    EXPECT_TRUE(file.contains("High=0\r\n")) << file.toStdString();
    EXPECT_TRUE(file.contains("MODE=AM|FM|\r\n")) << file.toStdString();
    EXPECT_EQ(station->ports.Freq.FrqLst.listIndex(), mode);
}

} // namespace
