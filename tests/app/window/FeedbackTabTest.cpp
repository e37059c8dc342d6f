/*
 * Checks the mail form of the Feedback page in three stages: the values it loads, the storing of
 * typed text, and one attempt to send. The message body is followed from the widget to the
 * station's own field and on to the INI file. The attempt is expected to fail, and its outcome is
 * read from the receive list.
 */
#include "WindowFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using FeedbackTabView = WindowFixture;

TEST_F(FeedbackTabView, showsTheLoadedFields_storesTyping_andSendsWithItsOutcomeInTheList)
{
    open();
    auto* from = widget<QLineEdit>("EM0");
    auto* to = widget<QLineEdit>("EM1");
    auto* subject = widget<QLineEdit>("EM2");
    auto* body = widget<QPlainTextEdit>("EM3");
    auto* server = widget<QLineEdit>("EM4");
    auto* send = widget<QPushButton>("MailBn");
    ASSERT_TRUE(from && to && subject && body && server && send);
    EXPECT_EQ(subject->text(), QStringLiteral("INTERNAL EMail From - W1AW"));
    EXPECT_FALSE(to->isEnabled());
    EXPECT_FALSE(subject->isEnabled());
    EXPECT_EQ(body->toPlainText(), QStringLiteral("My Message to developer."));
    EXPECT_EQ(server->text(), QStringLiteral("0.0.0.0"));

    station->SndTab.setIndex(9);
    body->setFocus();
    // With everything selected, the first key replaces the loaded message instead of adding to it.
    body->selectAll();
    QTest::keyClicks(body, QStringLiteral("two"));
    QTest::keyClick(body, Qt::Key_Return);
    QTest::keyClicks(body, QStringLiteral("lines"));
    EXPECT_EQ(station->mailer.EM[3].text(), QStringLiteral("two\nlines"));
    // The line break is stored as a backslash followed by the letter n, which keeps the value on
    // one line of the INI file.
    EXPECT_EQ(station->settings.Read_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("EMAIL"),
                                         QStringLiteral("BODY"), QString()),
              QStringLiteral("two\\nlines"));

    const int before = station->receive.Rcv.items().size();
    QTest::mouseClick(send, Qt::LeftButton);
    // Exactly one line may be added, and the check below reads that line as the last.
    ASSERT_EQ(station->receive.Rcv.items().size(), before + 1);
    EXPECT_TRUE(station->receive.Rcv.items().last().startsWith(QLatin1String("SYS:EMail Error - ")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is the default again";
}

} // namespace
