/*
 * Checks the text tab from the operator's side and the receive list from the network's side. The
 * first test compares captions and positions, then presses Break and Enter and looks at what
 * reaches the TNC hook, the model and the receive list. The second sends a burst over a local
 * socket and waits for the model, then for the view, which catches up later.
 */
#include "WindowFixture.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cstdlib>

namespace {

using TextTabView = WindowFixture;

TEST_F(TextTabView, fiveBoxesWithTheBreakBesideTncAndEnterSends)
{
    open();
    station->SndTab.setIndex(0);
    auto* page = widget<QTabWidget>("SndTab")->widget(0);
    QStringList captions;
    for (const QLabel* label : page->findChildren<QLabel*>())
        captions << label->text();
    EXPECT_EQ(captions, (QStringList{"Chat:", "PopUp:", "Question:", "TNC:", "Radio:"}));

    auto* tnc = widget<QLineEdit>("Snd3");
    auto* breakButton = widget<QPushButton>("BreakBn");
    ASSERT_TRUE(tnc && breakButton);
    EXPECT_EQ(breakButton->text(), QStringLiteral("Break"));
    // The vertical centres may differ by less than one box height: with a box 24 high, 10 apart
    // passes and 24 fails.
    EXPECT_LT(std::abs(breakButton->geometry().center().y() - tnc->geometry().center().y()), tnc->height())
        << "beside the box";
    EXPECT_GT(breakButton->geometry().left(), tnc->geometry().right());

    QStringList tncTexts;
    // Replaces the station's send hook, so the text is collected here. Break must hand over
    // exactly one string, the single character with code 3.
    station->protocol.devices.TNC_Send = [&](const QString& text) { tncTexts << text; };
    QTest::mouseClick(breakButton, Qt::LeftButton);
    EXPECT_EQ(tncTexts, QStringList{QString(QChar(3))});

    auto* chat = widget<QLineEdit>("Snd0");
    ASSERT_NE(chat, nullptr);
    QTest::keyClicks(chat, QStringLiteral("hello all"));
    // The model follows the typing before Enter is pressed; Enter then empties both.
    EXPECT_EQ(station->textTab.Snd[0].text(), QStringLiteral("hello all"));
    QTest::keyClick(chat, Qt::Key_Return);
    EXPECT_TRUE(rcv().contains(QStringLiteral("SND:CHAT:hello all")));
    EXPECT_EQ(chat->text(), QString());
    EXPECT_EQ(station->textTab.Snd[0].text(), QString());
}

TEST_F(TextTabView, receiveListShowsTheNewestLineSelectedAfterABurst)
{
    open();
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, station->link.IPD.boundPort());
    ASSERT_TRUE(peer.waitForConnected(5000));
    QByteArray burst;
    for (int i = 1; i <= 1000; ++i)
        burst += "chat:line " + QByteArray::number(i) + "\n\r";
    peer.write(burst);
    const QString newest = QStringLiteral("RCV:CHAT:LINE 1000");
    ASSERT_TRUE(waitFor([&] { return station->receive.Rcv.items().contains(newest); }));

    auto* list = window->receiveList();
    // The whole state is polled together because the view may lag behind the model. Of 1000 lines
    // sent, the list ends with 200 rows, and the current item may be null while it is refilled.
    EXPECT_TRUE(waitFor([&] {
        const QListWidgetItem* current = list->currentItem();
        return list->count() == 200 && current && current->text() == newest && current->isSelected() &&
               list->viewport()->rect().contains(list->visualItemRect(current));
    }));
    EXPECT_EQ(rows(list), station->receive.Rcv.items());
}

} // namespace
