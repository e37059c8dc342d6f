/*
 * Drives a Mailer the way an operator would, by loading its boxes, setting their text and pressing
 * its button, then checks what comes out. Loaded and typed text is looked for in the EMAIL section
 * of Quorvane.INI, the outcome of a send in the receive list, and the message itself at a local
 * SMTP server run by PythonServer. The boxes go by index: 0 sender, 1 addressee, 2 subject, 3
 * body, 4 server. Each test calls Load_EMail_Fields() before it touches them.
 */
#include "services/Mailer.h"
#include "platform/core/CheckBox.h"
#include "platform/core/MousePointer.h"
#include "platform/core/OptionGroup.h"
#include "platform/ini/IniControl.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "support/CountingEventPass.h"
#include "support/FakeClock.h"
#include "support/PythonServer.h"
#include "support/TempFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/ShellParts.h"

#include <gtest/gtest.h>

namespace {
// The mailer is declared last and so is destroyed first, while the boxes, pointer and settings it
// was built with still exist.
struct MailerTest : ::testing::Test, ShellParts {
    TextBox localCallSign;
    CountingEventPass events;
    MousePointer pointer;
    MailerConfig config{QStringLiteral("dev@maker.example"), QStringLiteral("op@station.example")};
    std::unique_ptr<Mailer> mailer;

    void SetUp() override
    {
        localCallSign.setText(QStringLiteral("W1AW"));
        build();
    }
    // Calling this again stands for a restart: the new Mailer has empty hands and shares only the
    // settings and the other parts with the one it replaces.
    void build()
    {
        mailer = std::make_unique<Mailer>(settings, receive, localCallSign, events, pointer, config);
    }
    QString stored(const QString& key)
    {
        return settings.Read_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("EMAIL"), key,
                                 QStringLiteral("<none>"));
    }
};

TEST_F(MailerTest, firstLoad_showsTheDefaultsAndStoresAllFiveKeys)
{
    mailer->Load_EMail_Fields();
    // MailerConfig takes the addressee first and the sender second, while the boxes show the
    // sender first.
    EXPECT_EQ(mailer->EM[0].text(), QStringLiteral("op@station.example"));
    EXPECT_EQ(mailer->EM[1].text(), QStringLiteral("dev@maker.example"));
    EXPECT_EQ(mailer->EM[2].text(), QStringLiteral("INTERNAL EMail From - W1AW"));
    EXPECT_EQ(mailer->EM[3].text(), QStringLiteral("My Message to developer."));
    EXPECT_EQ(mailer->EM[4].text(), QStringLiteral("0.0.0.0"));
    const QString expected[] = {QStringLiteral("op@station.example"), QStringLiteral("dev@maker.example"),
                                QStringLiteral("INTERNAL EMail From - W1AW"),
                                QStringLiteral("My Message to developer."), QStringLiteral("0.0.0.0")};
    const char* keys[] = {"FROM", "TO", "SUBJECT", "BODY", "SERVER"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stored(QLatin1String(keys[i])), expected[i]) << keys[i];
    EXPECT_FALSE(mailer->EM[1].enabled());
    EXPECT_FALSE(mailer->EM[2].enabled());
}

TEST_F(MailerTest, bodyOfSeveralLines_isStoredInOneValueAndReadBackUnchanged)
{
    // Each body has something a one-line value could lose: empty lines, mixed line ends, outer
    // blanks, a typed backslash followed by n that must not come back as a line break, and lines
    // that look like INI syntax.
    const QString bodies[] = {
        QStringLiteral("Line one\nLine two\n\nLine four"),
        QStringLiteral("Windows ends\r\nand a lone CR\rhere"),
        QStringLiteral("  blanks at both ends\t "),
        QStringLiteral("a \\n that is typed, and C:\\path\\"),
        QStringLiteral("[not a section]\n=not a key"),
    };
    for (const QString& body : bodies) {
        mailer->Load_EMail_Fields();
        mailer->EM[3].setText(body);
        // Only the last body can trip this: written raw, its second line would begin with "=not"
        // in the file.
        EXPECT_FALSE(folder.read(QStringLiteral("Quorvane.INI")).contains("\n=not")) << "one line per value";
        // A new Mailer has to take the body from the file, not from a box that still holds it.
        build();
        mailer->Load_EMail_Fields();
        EXPECT_EQ(mailer->EM[3].text(), body) << body.toStdString();
    }
    EXPECT_TRUE(folder.read(QStringLiteral("Error.INI")).isEmpty()) << "nothing was refused";
}

TEST_F(MailerTest, typing_storesEveryChangeAtOnce)
{
    mailer->Load_EMail_Fields();
    for (const QString& text : {QStringLiteral("m"), QStringLiteral("ma"), QStringLiteral("mai")}) {
        mailer->EM[4].setText(text);
        EXPECT_EQ(stored(QStringLiteral("SERVER")), text);
    }
    mailer->EM[0].setText(QStringLiteral("me@here"));
    EXPECT_EQ(stored(QStringLiteral("FROM")), QStringLiteral("me@here"));
}

TEST_F(MailerTest, sendToTheDefaultServer_showsOneErrorLine)
{
    mailer->Load_EMail_Fields();
    mailer->MailBn.click();
    // The send has ended by the time click() returns, so its results can be checked straight away.
    const QStringList lines = receive.Rcv.items();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("SYS:EMail Error - "))) << lines[0].toStdString();
    EXPECT_GT(lines[0].size(), QStringLiteral("SYS:EMail Error - ").size()) << "the failure is described";
    EXPECT_EQ(pointer.shape(), MousePointer::Shape::Default);
    EXPECT_FALSE(mailer->EMAIL.WinsockLoaded());
}

TEST_F(MailerTest, refusedAddressee_showsTheServersReasonOnTheErrorLine)
{
    PythonServer server(QStringLiteral("smtp_server.py"), {QStringLiteral("--reject-rcpt")});
    ASSERT_NE(server.port(), 0);
    mailer->Load_EMail_Fields();
    mailer->EM[4].setText(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    mailer->MailBn.click();
    EXPECT_EQ(receive.Rcv.items(),
              QStringList{QStringLiteral("SYS:EMail Error - RCPT failed: 550 no such user here")});
    EXPECT_FALSE(mailer->EMAIL.WinsockLoaded());
}

TEST_F(MailerTest, send_reachesARealServer_andSaysToWhom)
{
    PythonServer server(QStringLiteral("smtp_server.py"));
    ASSERT_NE(server.port(), 0);
    mailer->Load_EMail_Fields();
    mailer->EM[3].setText(QStringLiteral("Hello from the station\nSecond line"));
    mailer->EM[4].setText(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    bool hourglassWhileSending = false;
    // This runs inside the click() below, while the message is still under way. The flag is
    // gathered with |= so that one sighting of the hourglass is enough, whatever later passes see.
    events.onPass([&](long) {
        hourglassWhileSending |= pointer.shape() == MousePointer::Shape::Hourglass;
        mailer->MailBn.click(); // a second press while sending is ignored
    });

    mailer->MailBn.click();

    // Had the nested presses started sends of their own, there would be more than this one line.
    EXPECT_EQ(receive.Rcv.items(), QStringList{QStringLiteral("SYS:EMail Sent to dev@maker.example")});
    EXPECT_TRUE(hourglassWhileSending);
    EXPECT_EQ(pointer.shape(), MousePointer::Shape::Default);
    const QStringList lines = server.lines(1);
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject got = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    EXPECT_EQ(got[QLatin1String("from")].toString(), QStringLiteral("op@station.example"));
    EXPECT_EQ(got[QLatin1String("to")].toArray().at(0).toString(), QStringLiteral("dev@maker.example"));
    const QString data = got[QLatin1String("data")].toString();
    EXPECT_TRUE(data.contains(QLatin1String("Subject: INTERNAL EMail From - W1AW\r\n")));
    // The body was set with a bare \n, and the server must receive it as \r\n.
    EXPECT_TRUE(data.contains(QLatin1String("Hello from the station\r\nSecond line")));
    // The boxes stay as they were: the message can go again at once.
    events.onPass(nullptr);
    mailer->MailBn.click();
    EXPECT_EQ(server.lines(2).size(), 2);
}
} // namespace
