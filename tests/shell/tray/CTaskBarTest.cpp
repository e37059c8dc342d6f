/*
 * Drives a tray icon wrapper against a fake shell that records the calls it gets. The wrapper
 * keeps one record of fields, which its members fill in before they call the shell, so values stay
 * from one call to the next. The tests therefore look at both sides: the record through nidIcon()
 * and the recorded calls in order.
 */
#include "shell/CTaskBar.h"
#include "support/FakeTrayShell.h"

#include <gtest/gtest.h>

namespace {

using Op = FakeTrayShell::Op;

QImage picture(Qt::GlobalColor colour)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class CTaskBarTest : public ::testing::Test {
protected:
    // Declared before bar, which is built on it and must be destroyed first.
    FakeTrayShell shell;
    CTaskBar bar{shell};
};

TEST_F(CTaskBarTest, creation_setsTheRecordsStartValues)
{
    const auto& nid = bar.nidIcon();
    EXPECT_EQ(nid.cbSize, 88u);
    EXPECT_EQ(nid.hWnd, 0u);
    EXPECT_EQ(nid.uFlags, 7);
    EXPECT_EQ(nid.uCallbackMessage, 1537);
    EXPECT_EQ(bar.message(), 1537);
    EXPECT_TRUE(nid.szTip.isEmpty());
    EXPECT_TRUE(shell.calls.empty());
}

// Each member sets uID and exactly the flags of its kind of call, and hands the
// record's fields to the shell.
TEST_F(CTaskBarTest, members_setTheFlagsOfTheirCallAndPassTheRecord)
{
    bar.setHWnd(77);
    // Runs before the add so that the flags have to go from NIF_ICON back to 7, which shows that
    // AddIcon sets them itself.
    bar.ChangeIcon(5, picture(Qt::blue));
    EXPECT_EQ(bar.nidIcon().uFlags, CTaskBar::NIF_ICON);
    EXPECT_EQ(bar.nidIcon().uID, 5);

    bar.AddIcon(1, QStringLiteral("W1AW"), picture(Qt::red));
    EXPECT_EQ(bar.nidIcon().uFlags, 7);

    bar.ChangeMessage(2, QStringLiteral("K1ABC"));
    EXPECT_EQ(bar.nidIcon().uFlags, CTaskBar::NIF_TIP);
    EXPECT_EQ(bar.nidIcon().szTip, QStringLiteral("K1ABC"));

    bar.DeleteIcon(4);
    EXPECT_EQ(bar.nidIcon().uFlags, CTaskBar::NIF_TIP) << "DeleteIcon leaves the flags";
    EXPECT_EQ(bar.nidIcon().uID, 4);

    ASSERT_EQ(shell.calls.size(), 4u);
    EXPECT_EQ(shell.calls[0].op, Op::ModifyImage);
    EXPECT_EQ(shell.calls[0].iconId, 5);
    EXPECT_EQ(shell.calls[0].image, picture(Qt::blue));
    EXPECT_EQ(shell.calls[1].op, Op::Add);
    EXPECT_EQ(shell.calls[1].windowId, 77u);
    EXPECT_EQ(shell.calls[1].iconId, 1);
    EXPECT_EQ(shell.calls[1].tip, QStringLiteral("W1AW"));
    EXPECT_EQ(shell.calls[1].image, picture(Qt::red));
    EXPECT_EQ(shell.calls[1].callbackMessage, 1537);
    EXPECT_EQ(shell.calls[2].op, Op::ModifyTip);
    EXPECT_EQ(shell.calls[2].iconId, 2);
    EXPECT_EQ(shell.calls[2].tip, QStringLiteral("K1ABC"));
    EXPECT_EQ(shell.calls[3].op, Op::Delete);
    EXPECT_EQ(shell.calls[3].iconId, 4);
    EXPECT_EQ(shell.calls[3].windowId, 77u);
}

TEST_F(CTaskBarTest, setMessage_isTheCallbackOfTheNextAdd)
{
    bar.setMessage(2000);
    EXPECT_EQ(bar.message(), 2000);
    bar.AddIcon(1, QStringLiteral("x"), QImage());
    EXPECT_EQ(shell.calls.at(0).callbackMessage, 2000);
}

TEST_F(CTaskBarTest, removeAllIcons_deletesIdsOneToTotal)
{
    // Leaves 9 and NIF_ICON in the record as marks: totals of 0 and -1 must not touch the id, and
    // the later removal must not touch the flags.
    bar.ChangeIcon(9, QImage());
    shell.calls.clear();

    for (qint32 none : {0, -1})
        bar.RemoveAllIcons(none);
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_EQ(bar.nidIcon().uID, 9);

    bar.RemoveAllIcons(3);
    ASSERT_EQ(shell.calls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shell.calls[i].op, Op::Delete);
        EXPECT_EQ(shell.calls[i].iconId, i + 1);
    }
    EXPECT_EQ(bar.nidIcon().uID, 3);
    EXPECT_EQ(bar.nidIcon().uFlags, CTaskBar::NIF_ICON) << "RemoveAllIcons leaves the flags";
}

TEST_F(CTaskBarTest, appBarExists_isTheShellsAnswer)
{
    EXPECT_EQ(bar.AppBarExists(), 1);
    // Changed after the first answer to show that the shell is asked again and no result is kept.
    shell.taskBar = 0;
    EXPECT_EQ(bar.AppBarExists(), 0);
}

TEST(CTaskBarTip, cutToSixtyThreeCharactersAtTheZeroAndNeverHalfACharacter)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xA1"); // one character, two UTF-16 units
    // The limit counts UTF-16 units. After 62 letters the two units of the emoji would end at 64,
    // so it is dropped whole and 62 remain; after 61 they end at exactly 63, so it stays and the F
    // goes. A zero character ends the tip early.
    struct Case {
        QString tip;
        QString kept;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("W1AW"), QStringLiteral("W1AW")},
        {QString(63, u'A'), QString(63, u'A')},
        {QString(64, u'B'), QString(63, u'B')},
        {QString(200, u'C'), QString(63, u'C')},
        {QString(62, u'D') + emoji, QString(62, u'D')},
        {QString(61, u'E') + emoji + QStringLiteral("F"), QString(61, u'E') + emoji},
        {QStringLiteral("AB") + QChar(u'\0') + QStringLiteral("CD"), QStringLiteral("AB")},
    };
    for (const Case& c : cases) {
        // Fresh for this row, so calls 0 and 1 are its own change and add.
        FakeTrayShell shell;
        CTaskBar bar(shell);
        bar.ChangeMessage(1, c.tip);
        EXPECT_EQ(bar.nidIcon().szTip, c.kept) << qPrintable(c.tip);
        EXPECT_EQ(shell.calls.at(0).tip, c.kept);
        bar.AddIcon(1, c.tip, QImage());
        EXPECT_EQ(shell.calls.at(1).tip, c.kept);
    }
}

} // namespace
