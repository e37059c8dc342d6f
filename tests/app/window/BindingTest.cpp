/*
 * Opens the main window on a loaded station and checks that widgets and the station's own controls
 * stay in step in both directions. Operator input is simulated with mouse and key events on the
 * widget and read back from the control and the INI file; program changes are made on the control
 * and read back from the widget. Handler counts guard against echoes, where an update sent one way
 * would come back and be handled twice.
 */
#include "WindowFixture.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

namespace {

using WindowBinding = WindowFixture;

const QStringList Banner = StationFixture::banner();

TEST_F(WindowBinding, checkBoxesStoreTheOperatorsTickAndShowTheProgramsValueOnce)
{
    open();
    struct Case {
        const char* widget;
        CheckBox& box;
        QByteArray section;
        QByteArray key;
    };
    // Section and key are listed by hand because they need not match the widget's name:
    // Receive_Mode is stored as Receiver in the section Mode.
    const Case cases[] = {{"Attended", station->switches.Attended, "Quorvane", "Attended"},
                          {"Receive_Mode", station->switches.Receive_Mode, "Mode", "Receiver"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget);
        auto* check = widget<QCheckBox>(c.widget);
        ASSERT_NE(check, nullptr);
        int handled = 0;
        const auto counter = QObject::connect(&c.box, &CheckBox::clicked, [&handled] { ++handled; });

        QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_EQ(c.box.value(), CheckBox::Checked);
        EXPECT_EQ(check->checkState(), Qt::Checked);
        // Numbers are stored with a leading space, and the raw value keeps it, so the comparison
        // does too.
        EXPECT_EQ(rawValue(QStringLiteral("Quorvane.INI"), c.section, c.key), QByteArray(" 1"));
        EXPECT_EQ(handled, 1);

        QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_EQ(c.box.value(), CheckBox::Unchecked);
        EXPECT_EQ(rawValue(QStringLiteral("Quorvane.INI"), c.section, c.key), QByteArray(" 0"));
        EXPECT_EQ(handled, 2);

        // The program sets the box: the widget follows, the handler runs once, and the
        // widget reports no click of its own.
        int widgetClicks = 0;
        // Qt emits clicked for the user's action and not for a state set by code. A count above
        // zero would mean that the program's change was passed on as if the operator had made it.
        const auto clicks = QObject::connect(check, &QCheckBox::clicked, [&widgetClicks] { ++widgetClicks; });
        c.box.setValue(CheckBox::Checked);
        EXPECT_EQ(check->checkState(), Qt::Checked);
        EXPECT_EQ(handled, 3);
        EXPECT_EQ(widgetClicks, 0);
        EXPECT_EQ(rawValue(QStringLiteral("Quorvane.INI"), c.section, c.key), QByteArray(" 1"));
        c.box.setValue(CheckBox::Checked);
        EXPECT_EQ(handled, 3) << "the same value again is no change";
        // Both lambdas hold references to counters that end with this pass of the loop. Without
        // the disconnects, a later change of the box would write to a variable that no longer
        // exists.
        QObject::disconnect(clicks);
        QObject::disconnect(counter);
    }
}

TEST_F(WindowBinding, localCallSignIsTypedAndStoredRemoteBoxesAreReadOnly)
{
    open();
    auto* local = widget<QLineEdit>("CallSign1");
    ASSERT_NE(local, nullptr);
    local->setFocus();
    // With the old text selected, the first key replaces it instead of adding to it.
    local->selectAll();
    QTest::keyClicks(local, QStringLiteral("K5xyz"));
    EXPECT_EQ(station->boxes.CallSign[1].text(), QStringLiteral("K5xyz"));
    EXPECT_EQ(rawValue(QStringLiteral("Quorvane.INI"), "Quorvane", "CallSign"), QByteArray("K5xyz"))
        << "stored as typed";
    QTest::keyClick(local, Qt::Key_Backspace);
    // One more key is enough to change the file: the box stores on each edit, without waiting for
    // Enter or for the focus to leave.
    EXPECT_EQ(rawValue(QStringLiteral("Quorvane.INI"), "Quorvane", "CallSign"), QByteArray("K5xy"));

    // The program's changes reach the boxes, remote ones included.
    station->boxes.CallSign[1].setText(QStringLiteral("N0CALL"));
    EXPECT_EQ(local->text(), QStringLiteral("N0CALL"));
    station->boxes.CallSign[0].setText(QStringLiteral("W9XYZ"));
    station->boxes.IpAddr[0].setText(QStringLiteral("127.0.0.2"));
    // IpAddr1 is the local address, yet it is read-only like the two remote boxes. Only the local
    // call sign takes typing.
    for (const char* name : {"CallSign0", "IpAddr0", "IpAddr1"}) {
        SCOPED_TRACE(name);
        auto* box = widget<QLineEdit>(name);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isReadOnly());
        const QString before = box->text();
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("ZZ"));
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), before);
    }
    EXPECT_EQ(widget<QLineEdit>("CallSign0")->text(), QStringLiteral("W9XYZ"));
    EXPECT_EQ(station->boxes.CallSign[0].text(), QStringLiteral("W9XYZ"));
    EXPECT_EQ(widget<QLineEdit>("IpAddr0")->text(), QStringLiteral("127.0.0.2"));
}

TEST_F(WindowBinding, aTabClickChangesTheTabInFrontAndReloadsTheFilesList)
{
    open();
    auto* tabs = widget<QTabWidget>("SndTab");
    auto* lines = widget<QListWidget>("INILst");
    ASSERT_TRUE(tabs && lines);
    // A setting written after the list was read shows only when a tab change reads
    // the file again, whichever tab comes to the front.
    station->settings.Write_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("Quorvane"),
                                QStringLiteral("Marker"), QStringLiteral("late"));
    // Writing a setting does not refresh the list by itself, so the line found after the click
    // must come from the reload.
    EXPECT_FALSE(rows(lines).contains(QStringLiteral("Marker=late")));

    int changes = 0;
    QObject::connect(&station->SndTab, &OptionGroup::clicked, [&changes] { ++changes; });
    QTabBar* bar = tabs->tabBar();
    // Index 10 is "Download"; the window starts on 11, "About". The click below goes to a
    // position, so the tab must lie within the visible strip.
    const QRect download = bar->tabRect(10);
    ASSERT_TRUE(bar->rect().contains(download.center())) << "the tab next to \"About\" is in view";
    QTest::mouseClick(bar, Qt::LeftButton, {}, download.center());
    EXPECT_EQ(tabs->currentIndex(), 10);
    EXPECT_EQ(station->SndTab.index(), 10);
    // One click gives one change. A second would mean that the strip and the option group were
    // answering each other.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(rows(lines).contains(QStringLiteral("Marker=late")));

    // The program bringing a tab to the front moves the strip too.
    station->SndTab.setIndex(5);
    EXPECT_EQ(tabs->currentIndex(), 5);
    // The list is on tab 5, "Files", so it becomes visible only if the page really changed along
    // with the strip.
    EXPECT_TRUE(lines->isVisible());
    EXPECT_EQ(changes, 2);
}

TEST_F(WindowBinding, receiveListKeepsTheLast200NewestSelectedAndInView)
{
    open();
    auto* rcv = widget<QListWidget>("Rcv");
    ASSERT_NE(rcv, nullptr);
    for (int i = 1; i <= 201; ++i)
        station->receive.Show_Receive(QStringLiteral("SYS:line %1").arg(i));

    follow(rcv);
    ASSERT_EQ(rcv->count(), 200);
    EXPECT_EQ(rcv->item(0)->text(), QStringLiteral("SYS:line 2"));
    EXPECT_EQ(rcv->currentRow(), 199);
    ASSERT_NE(rcv->currentItem(), nullptr);
    EXPECT_EQ(rcv->currentItem()->text(), QStringLiteral("SYS:line 201"));
    EXPECT_TRUE(rcv->currentItem()->isSelected());
    EXPECT_EQ(rows(rcv), station->receive.Rcv.items());
    // The newest line is in view (layout may settle on the next turn).
    EXPECT_TRUE(waitFor([&] {
        const QRect shown = rcv->visualItemRect(rcv->item(199));
        return !shown.isEmpty() && rcv->viewport()->rect().contains(shown);
    }));
    // A scroll range above zero shows that the list is longer than its view; otherwise the check
    // above would hold without any scrolling.
    EXPECT_GT(rcv->verticalScrollBar()->maximum(), 0);

    // The operator picks an older line; the next line still brings the newest into view.
    rcv->setCurrentRow(10);
    // The operator's selection is carried to the station's list as well.
    EXPECT_EQ(station->receive.Rcv.listIndex(), 10);
    station->receive.Show_Receive(QStringLiteral("SYS:line 202"));
    follow(rcv);
    EXPECT_EQ(rcv->currentItem()->text(), QStringLiteral("SYS:line 202"));
    EXPECT_TRUE(
        waitFor([&] { return rcv->viewport()->rect().contains(rcv->visualItemRect(rcv->item(199))); }));
}

TEST_F(WindowBinding, clearButtonEmptiesTheListAndShowsTheBanner)
{
    open();
    station->receive.Show_Receive(QStringLiteral("RCV:CHAT:HELLO"));
    auto* rcv = widget<QListWidget>("Rcv");
    auto* clear = widget<QPushButton>("ClearBn");
    ASSERT_TRUE(rcv && clear);
    follow(rcv);
    // Five banner lines from start-up plus the line just shown.
    ASSERT_EQ(rcv->count(), 6);
    // Written straight to the settings, past the check box, so the box can only become ticked when
    // the value is read again.
    station->settings.Write_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("Quorvane"),
                                QStringLiteral("Attended"), QStringLiteral(" 1"));

    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(rows(rcv), Banner);
    EXPECT_EQ(rcv->currentRow(), 4);
    // The banner restores "System &Attended" from the settings.
    EXPECT_EQ(widget<QCheckBox>("Attended")->checkState(), Qt::Checked);
}

TEST_F(WindowBinding, receiveListPopUpCopiesTheListForTheViewer)
{
    open();
    auto* rcv = widget<QListWidget>("Rcv");
    ASSERT_NE(rcv, nullptr);
    const QString offered = pickFirstFromPopUp(rcv);

    EXPECT_EQ(offered, QStringLiteral("Launch to Notepad|"));
    QByteArray expected;
    for (const QString& line : Banner)
        expected += line.toUtf8() + "\r\n";
    EXPECT_EQ(folder.read(QStringLiteral("Rcv_Buffer.Tmp")), expected);
}

} // namespace
