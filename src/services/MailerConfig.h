#pragma once

#include <QString>

// The mailer's fixed addressee and its default sender: compiled defaults that the
// environment variables FEEDBACK_TO and FEEDBACK_FROM override.
struct MailerConfig {
    QString feedbackTo = QStringLiteral("feedback@quorvn32.invalid");
    QString defaultFrom = QStringLiteral("station@quorvn32.invalid");

    static MailerConfig fromEnvironment();
};
