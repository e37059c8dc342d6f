/*
 * Drives the Validation and Search tabs through their widgets. The first test covers the choice of
 * look-up method and how it is stored; the second runs searches against a loopback server, one
 * answered and one left waiting until it is cancelled. A search starts with the Return key and
 * keeps that key event from returning until it ends, so anything to be done during the wait must
 * be arranged beforehand.
 */
#include "WindowFixture.h"

#include "support/LoopbackHttpServer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using LookupTabs = WindowFixture;

TEST_F(LookupTabs, methodOptionsShowAndStoreTheChoice)
{
    // The method is given here without a leading space, while the station writes it with one; both
    // forms are read.
    folder.write(QStringLiteral("Quorvane.INI"), "[Quorvane]\r\nCallSign=W1AW\r\nCall Server Method=1\r\n");
    open();
    QRadioButton* options[4];
    for (int i = 0; i < 4; ++i) {
        // The temporary byte array lives until the end of this full expression, so the pointer
        // stays valid throughout the call.
        options[i] = widget<QRadioButton>(QStringLiteral("ValMthd%1").arg(i).toLatin1().constData());
        ASSERT_NE(options[i], nullptr);
    }
    EXPECT_EQ(options[0]->text(), QStringLiteral("QRZ"));
    EXPECT_EQ(options[3]->text(), QStringLiteral("None"));
    EXPECT_TRUE(options[1]->isChecked());

    // Brings the Validation tab to the front so that the options are on view for the mouse.
    station->SndTab.setIndex(6);
    QTest::mouseClick(options[2], Qt::LeftButton);
    EXPECT_EQ(station->lookup.Get_Call_Server_Method(), 2);
    EXPECT_TRUE(folder.read(QStringLiteral("Quorvane.INI")).contains("Call Server Method= 2\r\n"));
    EXPECT_FALSE(options[1]->isChecked());
    // A second click on the chosen option leaves it chosen.
    QTest::mouseClick(options[2], Qt::LeftButton);
    EXPECT_TRUE(options[2]->isChecked());

    station->lookups.ValLst.addItem(QStringLiteral("Validated from UALR"));
    // A line added to the station's list appears in the widget with no further step.
    EXPECT_EQ(rows(widget<QListWidget>("ValLst")), QStringList{"Validated from UALR"});
}

TEST_F(LookupTabs, enterInTheSearchBoxSearchesAndCancelEndsAWaitingSearch)
{
    LoopbackHttpServer web;
    ASSERT_TRUE(web.listening());
    web.page(QStringLiteral("/found"), "1 match was returned\n<pre>  Callsign: K1ABC\n\rName: John\n\r");
    // This page accepts the request and never answers, which keeps the second search waiting.
    web.reply(QStringLiteral("/silent"), {LoopbackHttpServer::Mode::NeverAnswer, {}, 200});
    folder.write(QStringLiteral("Quorvane.INI"), "[Quorvane]\r\nCallSign=W1AW\r\nCall Server Method= 0\r\n"
                                                 "[CallSign]\r\nQRZ URL=" +
                                                     web.url(QStringLiteral("/found")).toLatin1() + "\r\n");
    open();
    station->SndTab.setIndex(8);
    auto* box = widget<QLineEdit>("SrchCall");
    auto* cancel = widget<QPushButton>("SrchCan");
    auto* list = widget<QListWidget>("SrchLst");
    ASSERT_TRUE(box && cancel && list);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));

    QTest::keyClicks(box, QStringLiteral(" k1abc"));
    QTest::keyClick(box, Qt::Key_Return);
    // The box keeps the text as typed. The leading space is dropped and the letters are raised to
    // capitals only for the request.
    EXPECT_EQ(box->text(), QStringLiteral(" k1abc"));
    EXPECT_EQ(rows(list), (QStringList{"Validated from QRZ", QString(18, QLatin1Char('*')), "CALLSIGN: K1ABC",
                                       "NAME: JOHN"}));
    EXPECT_EQ(web.requests().at(0).body, "call=K1ABC&myzip= &submit Search&form_name=callsign");
    // Takes the last two lines of the receive list, since the banner and start-up lines come
    // before them.
    EXPECT_EQ(station->receive.Rcv.items().mid(station->receive.Rcv.listCount() - 2),
              (QStringList{"SYS:Searching for Callsign in QRZ", "SYS:Caller FOUND in QRZ"}));

    // While a search waits the window runs on: the hourglass shows and "Cancel" is pressed.
    station->settings.Write_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("CallSign"),
                                QStringLiteral("QRZ URL"), web.url(QStringLiteral("/silent")));
    bool hourglass = false;
    // Must be installed before Return is pressed, because the key click below does not come back
    // while the search waits. The test on n lets it act on a single pass.
    events.onPass([&](long n) {
        if (n != 20)
            return;
        // overrideCursor() is null while no override is set, so it is checked before its shape is
        // read.
        hourglass =
            QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(hourglass);
    // Null again means that the hourglass was taken down along with the cancelled search.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The earlier result is gone as well, so a cancelled search does not leave an old record on
    // show. It is reported in the same way as a call sign that was not found.
    EXPECT_TRUE(rows(list).isEmpty());
    EXPECT_EQ(station->receive.Rcv.items().last(), QStringLiteral("SYS:CallSign NOT FOUND in QRZ"));
}

} // namespace
