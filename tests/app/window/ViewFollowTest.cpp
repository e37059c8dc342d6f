#include "WindowFixture.h"

#include "app/ListBinding.h"

#include <QComboBox>

namespace {

// The model changes a list view sees: each is a relayout of the view.
struct ModelChanges {
    int count = 0;
    explicit ModelChanges(QAbstractItemModel* model)
    {
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            QObject::connect(model, signal, [this] { ++count; });
        QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++count; });
    }
};

using ViewFollow = WindowFixture;

// A burst of receive-list lines costs the view one update, not one per line.
TEST_F(ViewFollow, aBurstOfLinesIsOneUpdateOfTheReceiveList)
{
    open();
    auto* rcv = widget<QListWidget>("Rcv");
    ASSERT_NE(rcv, nullptr);
    follow(rcv);
    EXPECT_TRUE(rcv->uniformItemSizes());
    const ModelChanges changes(rcv->model());
    for (int i = 1; i <= 1000; ++i)
        station->receive.Show_Receive(QStringLiteral("RCV:CHAT:line %1").arg(i));
    EXPECT_EQ(changes.count, 0) << "nothing is laid out while the burst runs";
    follow(rcv);
    EXPECT_LE(changes.count, 3) << "emptied and filled once";
    EXPECT_EQ(rows(rcv), station->receive.Rcv.items());
    EXPECT_EQ(rcv->currentRow(), 199);

    // A few lines are replayed one by one, still in one update.
    const int before = changes.count;
    for (int i = 1; i <= 3; ++i)
        station->receive.Show_Receive(QStringLiteral("SYS:more %1").arg(i));
    follow(rcv);
    EXPECT_EQ(changes.count - before, 6) << "three lines in, three out";
    EXPECT_EQ(rows(rcv), station->receive.Rcv.items());
    EXPECT_EQ(rcv->currentItem()->text(), QStringLiteral("SYS:more 3"));
}

// An over-long line is shown cut; the control keeps the whole of it, in the
// receive list and in the Files tab alike.
TEST_F(ViewFollow, anOverLongLineIsShownCutAndKeptWhole)
{
    const QString longLine = QStringLiteral("RCV:") + QString(4 * 1024 * 1024, QLatin1Char('x'));
    folder.write(QStringLiteral("Error.INI"),
                 "[Error Entries]\r\nk=" + QByteArray(4 * 1024 * 1024, 'y') + "\r\n");
    open();
    auto* rcv = widget<QListWidget>("Rcv");
    auto* lines = widget<QListWidget>("INILst");
    ASSERT_TRUE(rcv && lines);
    station->receive.Show_Receive(longLine);
    follow(rcv);
    const QString shown = rcv->currentItem()->text();
    EXPECT_EQ(shown.size(), ListBinding::MaxShownChars + 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_TRUE(longLine.startsWith(shown.chopped(1)));
    EXPECT_EQ(station->receive.Rcv.selectedText(), longLine);

    station->editor.INISel.setListIndex(6);
    follow(lines);
    ASSERT_EQ(lines->count(), 2);
    EXPECT_EQ(lines->item(1)->text().size(), ListBinding::MaxShownChars + 1);
    EXPECT_EQ(station->editor.INILst.item(1).size(), 2 + 4 * 1024 * 1024);
    EXPECT_EQ(rows(rcv).last(), ListBinding::shown(longLine));
}

// The combo list filled line by line is filled into the widget once.
TEST_F(ViewFollow, aComboFilledLineByLineIsFilledOnce)
{
    open();
    auto* files = widget<QComboBox>("INISel");
    ASSERT_NE(files, nullptr);
    follow(files);
    const ModelChanges changes(files->model());
    station->editor.setFiles(folder.path());
    follow(files);
    EXPECT_LE(changes.count, 2);
    EXPECT_EQ(files->count(), 7);
    EXPECT_EQ(files->currentIndex(), 0);
    EXPECT_EQ(files->currentText(), station->editor.INISel.text());
}

} // namespace
