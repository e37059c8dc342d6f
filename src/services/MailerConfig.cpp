/*
 * Starts from the compiled defaults and lets each variable replace its own field; an unset or
 * empty one keeps the default.
 */
#include "services/MailerConfig.h"

#include <QtGlobal>

MailerConfig MailerConfig::fromEnvironment()
{
    MailerConfig config;
    if (const QString to = qEnvironmentVariable("FEEDBACK_TO"); !to.isEmpty())
        config.feedbackTo = to;
    if (const QString from = qEnvironmentVariable("FEEDBACK_FROM"); !from.isEmpty())
        config.defaultFrom = from;
    return config;
}
