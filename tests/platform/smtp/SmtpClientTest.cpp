/*
 * Runs SmtpClient against a scripted Python mail server and checks both what arrives and how
 * failures are reported. Each test sets the mail's fields on the shared client, then sendThrough
 * loads the socket layer, runs the three actions and unloads it again. The server reports a
 * received mail as a line of JSON, which message() turns into an object for the field checks.
 */
#include "platform/smtp/SmtpClient.h"
#include "support/CountingEventPass.h"
#include "support/PythonServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
struct SmtpClientTest : ::testing::Test {
    // Declared before smtp, which is constructed with it.
    CountingEventPass events;
    SmtpClient smtp{events, 10000};

    // The three actions as the mailer runs them; the first failing one's text, or "".
    QString sendThrough(const QString& server)
    {
        smtp.setWinsockLoaded(true);
        smtp.setMailServer(server);
        QString failure;
        // The || chain stops at the first action that fails, so a failed Send skips Disconnect.
        // The error text is read before the layer is unloaded, while it still belongs to that
        // action.
        if (!smtp.setAction(SmtpClient::Connect) || !smtp.setAction(SmtpClient::Send) ||
            !smtp.setAction(SmtpClient::Disconnect))
            failure = smtp.error();
        smtp.setWinsockLoaded(false);
        return failure;
    }

    static QJsonObject message(const QString& line)
    {
        // A line that is not valid JSON gives an empty object, so the field comparisons then fail
        // on empty strings.
        return QJsonDocument::fromJson(line.toUtf8()).object();
    }
};

TEST_F(SmtpClientTest, send_deliversSenderAddresseeSubjectAndBody_whileEventsRun)
{
    PythonServer server(QStringLiteral("smtp_server.py"));
    ASSERT_NE(server.port(), 0);
    smtp.setMailFrom(QStringLiteral("Station Operator <op@station.example>"));
    smtp.setSendTo(QStringLiteral("dev@maker.example"));
    smtp.setSubject(QStringLiteral("INTERNAL EMail From - W1AW"));
    // The body mixes line ends and has a line that begins with a dot, which SMTP treats specially.
    // The mail must arrive with the bare \n turned into \r\n, the single dot kept and the accented
    // letter intact.
    smtp.setMessageText(QStringLiteral("First line\r\n.second line starts with a dot\nthird \u00e9"));

    EXPECT_EQ(sendThrough(QStringLiteral("127.0.0.1:%1").arg(server.port())), QString());
    EXPECT_GT(events.count(), 0) << "the send let the window's events run";

    const QStringList lines = server.lines(1);
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject got = message(lines[0]);
    // The envelope carries only the address from inside the angle brackets, while the From header
    // checked below keeps the display name.
    EXPECT_EQ(got[QLatin1String("from")].toString(), QStringLiteral("op@station.example"));
    EXPECT_EQ(got[QLatin1String("to")].toArray().at(0).toString(), QStringLiteral("dev@maker.example"));
    const QString data = got[QLatin1String("data")].toString();
    EXPECT_TRUE(data.contains(QStringLiteral("Subject: INTERNAL EMail From - W1AW\r\n")))
        << data.toStdString();
    EXPECT_TRUE(data.contains(QStringLiteral("From: Station Operator <op@station.example>\r\n")));
    EXPECT_TRUE(
        data.contains(QStringLiteral("\r\n\r\nFirst line\r\n.second line starts with a dot\r\nthird \u00e9")))
        << data.toStdString();
}

TEST_F(SmtpClientTest, failures_endTheirActionWithADescribingText)
{
    PythonServer refusing(QStringLiteral("smtp_server.py"), {QStringLiteral("--reject-rcpt")});
    ASSERT_NE(refusing.port(), 0);
    smtp.setMailFrom(QStringLiteral("op@station.example"));
    smtp.setSendTo(QStringLiteral("dev@maker.example"));
    smtp.setSubject(QStringLiteral("s"));
    const struct {
        QString server;
        QString expected; // a part of the failure's text
    } cases[] = {
        {QStringLiteral("0.0.0.0"), QStringLiteral("not the address of a mail server")},
        {QStringLiteral("127.0.0.1:1"), QStringLiteral("onnect")},
        {QStringLiteral("127.0.0.1:%1").arg(refusing.port()), QStringLiteral("550 no such user here")},
        {QStringLiteral("host/../x"), QStringLiteral("not a server name")},
        {QString(), QStringLiteral("No mail server")},
    };
    // The cases share one client: a failure in one must not keep the next from reporting its own
    // text.
    for (const auto& c : cases) {
        const QString failure = sendThrough(c.server);
        EXPECT_TRUE(failure.contains(c.expected)) << c.server.toStdString() << ": " << failure.toStdString();
    }
    EXPECT_TRUE(refusing.lines().isEmpty());
}

TEST_F(SmtpClientTest, headerInjection_isRefusedBeforeAnythingIsSent)
{
    PythonServer server(QStringLiteral("smtp_server.py"));
    ASSERT_NE(server.port(), 0);
    smtp.setMailFrom(QStringLiteral("op@station.example"));
    smtp.setSendTo(QStringLiteral("dev@maker.example"));
    // Put into the header as it stands, this subject would end after "hi" and begin a Bcc header
    // of its own.
    smtp.setSubject(QStringLiteral("hi\r\nBcc: victim@example"));
    EXPECT_TRUE(
        sendThrough(QStringLiteral("127.0.0.1:%1").arg(server.port())).contains(QLatin1String("line break")));
    EXPECT_FALSE(smtp.setAction(SmtpClient::Connect)) << "the socket layer is unloaded";
}
} // namespace
