/*
 * Checks the main window as a user meets it: its contents after start-up, where typed keys go, the
 * Files tab, and the ways of closing it. Each test opens the window on a freshly loaded station
 * and compares what the widgets show with the station's controls and with the INI files on disk.
 * The closing test is run once for each entry in a table of actions and reads the log to see that
 * shutdown was recorded a single time.
 */
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

using MainWindowView = WindowFixture;

const QStringList Banner = StationFixture::banner();

// Collects the text of every label below the page. findChildren searches all levels, so labels
// inside nested frames are found too.
QStringList labelTexts(const QWidget* page)
{
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

TEST_F(MainWindowView, afterStartupShowsTabsAboutPageStatusBannerMenusAndRow)
{
    open();

    auto* tabs = widget<QTabWidget>("SndTab");
    ASSERT_NE(tabs, nullptr);
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    // The order matters beyond looks, because tabs are chosen by index: 4 is "DTMF", 5 "Files", 6
    // "Validation", 8 "Search", 10 "Download" and 11 "About".
    EXPECT_EQ(captions, (QStringList{"Text", "Radio", "Freq.", "TNC", "DTMF", "Files", "Validation",
                                     "Wave Id", "Search", "Feedback", "Download", "About"}));
    EXPECT_EQ(tabs->currentIndex(), 11);
    EXPECT_EQ(station->SndTab.index(), 11);
    EXPECT_TRUE(tabs->currentWidget()->isVisible());
    const QStringList about = labelTexts(tabs->currentWidget());
    EXPECT_TRUE(about.contains(QStringLiteral("Quorvane - Quorvane"))) << about.join('|').toStdString();
    auto* version = widget<QLabel>("Lbl2");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Version:5.0.84"));
    EXPECT_TRUE(version->isVisible());
    auto* icon = widget<QLabel>("Abt0");
    ASSERT_NE(icon, nullptr);
    // A null pixmap would mean that the icon's image had not been loaded.
    EXPECT_FALSE(icon->pixmap().isNull());
    // The tab in front is in view on the strip.
    EXPECT_TRUE(tabs->tabBar()->rect().intersects(tabs->tabBar()->tabRect(11)));

    auto* panel1 = widget<QLabel>("StatusPanel1");
    auto* panel2 = widget<QLabel>("StatusPanel2");
    ASSERT_TRUE(panel1 && panel2);
    EXPECT_EQ(panel1->text(), QStringLiteral("WAITING..."));
    EXPECT_EQ(panel2->text(), QStringLiteral("COS Not Available"));

    auto* rcv = widget<QListWidget>("Rcv");
    ASSERT_NE(rcv, nullptr);
    EXPECT_EQ(rows(rcv), Banner);
    // The last of the five banner lines is the current one, as the newest line is after any
    // addition.
    EXPECT_EQ(rcv->currentRow(), 4);
    ASSERT_NE(rcv->currentItem(), nullptr);
    EXPECT_TRUE(rcv->currentItem()->isSelected());

    // Menus, with the items the station's menu controls carry.
    QStringList menuTitles;
    QStringList items;
    // Each item is written as menu, item and object name, for example "&File/E&xit#mnuExit". The
    // object name is included because actions are looked up by it, as the closing test below does.
    for (QAction* top : window->menuBar()->actions()) {
        menuTitles << top->text();
        // Stops here if a top entry has no menu, since the next loop dereferences it.
        ASSERT_NE(top->menu(), nullptr);
        for (QAction* item : top->menu()->actions())
            items << top->text() + QLatin1Char('/') + item->text() + QLatin1Char('#') + item->objectName();
    }
    EXPECT_EQ(menuTitles, (QStringList{"&File", "&Configure"}));
    EXPECT_EQ(items, (QStringList{"&File/E&xit#mnuExit", "&Configure/Call&Sign#mnuCallSign"}));

    // The row under the tabs.
    const std::pair<const char*, const char*> checks[] = {{"Attended", "System &Attended"},
                                                          {"Receive_Mode", "Receive Calls"}};
    for (auto [name, caption] : checks) {
        auto* box = widget<QCheckBox>(name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QLatin1String(caption));
        EXPECT_EQ(box->checkState(), Qt::Unchecked) << name;
        EXPECT_TRUE(box->isVisible()) << name;
    }
    const std::pair<const char*, const char*> buttons[] = {
        {"ClearBn", "&Clear"}, {"ResetBn", "&Reset"}, {"HangBn", "Han&g Up"}};
    for (auto [name, caption] : buttons) {
        auto* button = widget<QPushButton>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QLatin1String(caption));
        EXPECT_TRUE(button->isVisible() && button->isEnabled()) << name;
    }

    // The top band: both frames, the local boxes filled by start-up.
    QStringList frames;
    for (const QGroupBox* frame : window->findChildren<QGroupBox*>())
        frames << frame->title();
    EXPECT_TRUE(frames.contains(QStringLiteral("Remote Information")));
    EXPECT_TRUE(frames.contains(QStringLiteral("Local Information")));
    auto* local = widget<QLineEdit>("CallSign1");
    auto* localAddress = widget<QLineEdit>("IpAddr1");
    ASSERT_TRUE(local && localAddress);
    EXPECT_EQ(local->text(), QStringLiteral("W1AW"));
    // The address depends on the machine, so it is compared with the station's own box instead of
    // a fixed text.
    EXPECT_EQ(localAddress->text(), station->boxes.IpAddr[1].text());
    // Two empty boxes would also be equal, so this makes sure that an address was filled in.
    EXPECT_FALSE(localAddress->text().isEmpty());
}

// Typing after start-up, or after bringing another tab to the front, never goes into
// the station's own call sign above the tabs (which would change and store it).
TEST_F(MainWindowView, typingAfterStartOrATabChangeLeavesTheLocalCallSignAlone)
{
    open();
    window->activateWindow();
    // Qt reports a focus widget only while one of the program's windows is active, so the test
    // waits for that before it types.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* tabBar = widget<QTabWidget>("SndTab")->tabBar();
    auto* own = widget<QLineEdit>("CallSign1");
    ASSERT_TRUE(tabBar && own);
    // Sends keys to whatever holds the focus, as a real keyboard would, and to the window itself
    // when nothing does. Naming a widget here would miss the case being tested.
    const auto type = [&](const QString& text) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClicks(target, text);
    };
    // The first key is typed before any tab is clicked and covers the focus left by start-up.
    type(QStringLiteral("Z"));
    for (const QString& caption :
         {QStringLiteral("Search"), QStringLiteral("Text"), QStringLiteral("Feedback")}) {
        SCOPED_TRACE(caption.toStdString());
        // Looks up the position by caption, so the test does not depend on the tab's index.
        QTest::mouseClick(tabBar, Qt::LeftButton, {},
                          tabBar->tabRect(int(MainWindow::TabCaptions.indexOf(caption))).center());
        type(QStringLiteral("Z"));
        EXPECT_NE(QApplication::focusWidget(), own);
    }
    EXPECT_EQ(own->text(), QStringLiteral("W1AW"));
    EXPECT_EQ(station->boxes.CallSign[1].text(), QStringLiteral("W1AW"));
    // The box stores each edit at once, so a stray key would have reached the file as well.
    EXPECT_TRUE(folder.read(QStringLiteral("Quorvane.INI")).contains("CallSign=W1AW\r\n"));
}

TEST_F(MainWindowView, filesTabListsTheSevenFilesFirstChosenAndFollowsTheOperatorsChoice)
{
    open();
    auto* files = widget<QComboBox>("INISel");
    auto* lines = widget<QListWidget>("INILst");
    ASSERT_TRUE(files && lines);
    follow(files);

    QStringList expected;
    for (const char* name :
         {"/Quorvane.INI", "/RADIO.INI", "/TNC.INI", "/DTMF.INI", "/Users.INI", "/Log.INI", "/Error.INI"})
        expected << folder.path() + QLatin1String(name);
    QStringList listed;
    for (int i = 0; i < files->count(); ++i)
        listed << files->itemText(i);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(files->currentIndex(), 0);
    EXPECT_EQ(files->currentText(), expected.at(0));

    // Splits a file into lines the way the list shows them. A file that ends in CR LF yields an
    // empty last piece, which is dropped: "a", CR LF, "b", CR LF gives "a", "b" and "", and two
    // lines remain.
    auto fileLines = [&](const QString& name) {
        QStringList split = QString::fromLatin1(folder.read(name)).split(QStringLiteral("\r\n"));
        if (!split.isEmpty() && split.last().isEmpty())
            split.removeLast();
        return split;
    };
    const QStringList mainLines = fileLines(QStringLiteral("Quorvane.INI"));
    EXPECT_TRUE(mainLines.contains(QStringLiteral("CallSign=W1AW")));
    EXPECT_EQ(rows(lines), mainLines);

    // The operator steps down the list with the keyboard to the action log.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(files, Qt::Key_Down);
    EXPECT_EQ(files->currentText(), expected.at(5));
    EXPECT_EQ(station->editor.INISel.text(), expected.at(5));
    const QStringList logLines = fileLines(QStringLiteral("Log.INI"));
    // At this point the log has two lines, and the start-up entry is the second.
    ASSERT_EQ(logLines.size(), 2);
    EXPECT_EQ(rows(lines), logLines);
    // Only the end is compared; the key before the equals sign is left open.
    EXPECT_TRUE(logLines.at(1).endsWith(QStringLiteral("=Action:System Startup")));
}

// The two ways the window closes; each runs the unload steps exactly once.
struct Closing {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and are given
    // the window as an argument.
    void (*close)(MainWindow&);
};

// GoogleTest finds this function through the argument's namespace, so it has to stay beside
// Closing. Without it, a failure would print the parameter as raw bytes.
void PrintTo(const Closing& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds GetParam() to a fixture that is already a test class. TestWithParam
// would bring in a second Test base.
class MainWindowClosing : public WindowFixture, public ::testing::WithParamInterface<Closing> {};

TEST_P(MainWindowClosing, closesTheWindowAndLogsShutdownOnce)
{
    open();
    // The action runs under the event loop, and the result is true only if closing the window also
    // made the program quit.
    EXPECT_TRUE(execUntilQuit([&] { GetParam().close(*window); })) << "the program ends with its window";
    EXPECT_FALSE(window->isVisible());
    // A later close of the closed window changes nothing.
    window->close();
    drain();

    const QByteArray entries = log();
    EXPECT_EQ(entries.count("Action:System Shutdown"), 1) << entries.constData();
    EXPECT_EQ(entries.count("Action:System Startup"), 1);
    // indexOf gives -1 for a missing entry, which would pass as "earlier"; the two counts above
    // rule that out.
    EXPECT_LT(entries.indexOf("Action:System Startup"), entries.indexOf("Action:System Shutdown"));
}

// The last argument builds the name of each case, which then ends in "/exitMenu" or "/closeBox".
INSTANTIATE_TEST_SUITE_P(Ways, MainWindowClosing,
                         ::testing::Values(Closing{"exitMenu",
                                                   [](MainWindow& w) {
                                                       QAction* exit =
                                                           w.findChild<QAction*>(QStringLiteral("mnuExit"));
                                                       // ASSERT_NE returns from the enclosing function,
                                                       // which must be void. Here it leaves only the
                                                       // lambda, so the test body goes on and the missing
                                                       // quit is reported there too.
                                                       ASSERT_NE(exit, nullptr);
                                                       exit->trigger();
                                                   }},
                                           Closing{"closeBox", [](MainWindow& w) { w.close(); }}),
                         [](const ::testing::TestParamInfo<Closing>& info) {
                             // GoogleTest requires these names to be unique and made of letters,
                             // digits and underscores, so a new entry in the table needs a name
                             // without spaces.
                             return std::string(info.param.name);
                         });

} // namespace
