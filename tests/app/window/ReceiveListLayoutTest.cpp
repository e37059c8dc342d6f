#include "WindowFixture.h"

#include <QTabWidget>

namespace {

using ReceiveListLayout = WindowFixture;

// The rows of the list in view as a whole, the first and the last of them.
struct InView {
    int whole = 0;
    int first = -1;
    int last = -1;
};

InView inView(const QListWidget* list)
{
    InView view;
    const QRect port = list->viewport()->rect();
    for (int i = 0; i < list->count(); ++i) {
        if (!port.contains(list->visualItemRect(list->item(i))))
            continue;
        ++view.whole;
        if (view.first < 0)
            view.first = i;
        view.last = i;
    }
    return view;
}

// Lets the window lay itself out after a change of size or tab.
void settle(QListWidget* list)
{
    WindowFixture::drain();
    WindowFixture::follow(list);
    WindowFixture::drain();
}

// At one window size the list has one share of the window, whatever tabs have been
// in front; at the size the window opens with, it shows a dozen lines and more.
TEST_F(ReceiveListLayout, theListKeepsOneShareOfTheWindowWhateverTabIsShown)
{
    open();
    auto* rcv = widget<QListWidget>("Rcv");
    auto* tabs = widget<QTabWidget>("SndTab");
    ASSERT_TRUE(rcv && tabs);
    window->resize(window->sizeHint());
    settle(rcv);
    const int rowHeight = rcv->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    EXPECT_GE(rcv->viewport()->height() / rowHeight, 12) << "a dozen lines in view at the window's own size";

    window->resize(MainWindow::StartWidth, window->height());
    settle(rcv);
    const int height = rcv->height();
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(i);
        tabs->setCurrentIndex(i);
        settle(rcv);
        EXPECT_EQ(rcv->height(), height);
    }
    // Every banner line in view, the first one too.
    const InView banner = inView(rcv);
    EXPECT_EQ(banner.first, 0);
    EXPECT_EQ(banner.last, rcv->count() - 1);
}

// However the window's size changes (taller, shorter, back), the selected newest
// line stays in view.
TEST_F(ReceiveListLayout, theNewestLineStaysInViewAfterEveryResize)
{
    open();
    auto* rcv = widget<QListWidget>("Rcv");
    ASSERT_NE(rcv, nullptr);
    window->resize(window->sizeHint());
    for (int i = 1; i <= 120; ++i)
        station->receive.Show_Receive(QStringLiteral("SYS:line %1").arg(i));
    settle(rcv);
    const int newest = rcv->count() - 1;
    ASSERT_EQ(rcv->currentRow(), newest);
    const QSize start = window->size();
    for (const QSize& size :
         {QSize(start.width(), start.height() + 300), QSize(start.width(), start.height() - 120),
          QSize(start.width() + 200, start.height() + 60), start}) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        window->resize(size);
        settle(rcv);
        EXPECT_EQ(rcv->currentRow(), newest);
        EXPECT_EQ(inView(rcv).last, newest) << "the newest line is out of view";
    }
}

} // namespace
