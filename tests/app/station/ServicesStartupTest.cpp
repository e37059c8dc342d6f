/*
 * Checks two things a station does around start-up: filling the mailer's fields during Load, and
 * offering to take in a downloaded user list at the first activation.
 */
#include "app/station/StationFixture.h"

namespace {

using ServicesStartup = StationFixture;

TEST_F(ServicesStartup, loadFillsTheMailerWithTheLocalCallSign)
{
    storeCallSign("W1AW");
    ASSERT_TRUE(station->Load());
    EXPECT_EQ(station->mailer.EM[2].text(), QStringLiteral("INTERNAL EMail From - W1AW"));
    EXPECT_EQ(station->mailer.EM[4].text(), QStringLiteral("0.0.0.0"));
    EXPECT_TRUE(folder.read(QStringLiteral("Quorvane.INI")).contains("[EMAIL]\r\nFROM="));
}

TEST_F(ServicesStartup, firstActivationOffersADownloadedListOnce_evenWhenActivatedDuringTheQuestion)
{
    storeCallSign("W1AW");
    ASSERT_TRUE(folder.write(QStringLiteral("QUORVANE.LST"), "n0call=friend\r\n"));
    ASSERT_TRUE(station->Load());
    // Answers are used in order: Yes takes the list in, No to the second question keeps the file.
    dialogs.answerMessage(Dialogs::Answer::Yes);
    dialogs.answerMessage(Dialogs::Answer::No);
    // Activates the station again while a question is open. Two messages in all, after this and a
    // further activation, show that the offer was not repeated.
    dialogs.whileOpen([this] { station->Activate(); });
    station->Activate();
    station->Activate();
    EXPECT_EQ(dialogs.messageTexts().size(), 2)
        << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(rcv().contains(QStringLiteral("INFO:  1 Users processed in INI")));
    // The entry was written in lower case and is stored in upper case.
    EXPECT_EQ(station->settings.Read_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"),
                                         QStringLiteral("N0CALL"), QString()),
              QStringLiteral("FRIEND"));
    EXPECT_TRUE(folder.exists(QStringLiteral("QUORVANE.LST"))) << "kept on No";
}

} // namespace
