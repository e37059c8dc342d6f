/*
 * Plays the voice program's side of a call from two fields: caller_, empty while nobody calls, and
 * answered_. Operator lines enter through command and DDE requests through handle, and both work
 * on these fields, so a call placed by the operator is what the next GetIP reports.
 */
#include "PhoneStandIn.h"

namespace {

constexpr QLatin1String Application("InternetPhone");
constexpr QLatin1String RadioTopic("HAM_RADIO_Quorvane");

} // namespace

// server_ is the last member declared, so it is built after the call state its callback uses and
// destroyed before it.
PhoneStandIn::PhoneStandIn(const QString& socketDir, QObject* parent)
    : QObject(parent),
      server_(socketDir, QString(Application),
              [this](const QString& topic, const QString& item) { return handle(topic, item); })
{
}

bool PhoneStandIn::start()
{
    return server_.listen();
}

QString PhoneStandIn::command(const QString& line)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    // Only the verb ignores case; the address keeps its spelling.
    const QString verb = words.first().toLower();
    if (verb == QLatin1String("call")) {
        if (words.size() != 2)
            return QStringLiteral("usage: call ADDR");
        const QString& address = words.at(1);
        // The GetIP reply puts a comma after the address, so a comma inside it would make the
        // reply ambiguous.
        if (address.size() > MaxAddressLength || address.contains(QLatin1Char(',')))
            return QStringLiteral("not an address: %1").arg(address.left(MaxAddressLength));
        caller_ = address;
        // A new caller replaces the old one and starts unanswered, even if a call was up.
        answered_ = false;
        return QStringLiteral("caller %1").arg(caller_);
    }
    if (verb == QLatin1String("hangup") && words.size() == 1) {
        caller_.clear();
        answered_ = false;
        return QStringLiteral("no caller");
    }
    return QStringLiteral("unknown command (call ADDR, hangup): %1").arg(line.simplified().left(80));
}

DdeReply PhoneStandIn::handle(const QString& topic, const QString& item)
{
    const DdeReply reply = answer(topic, item);
    QString line = topic;
    if (!item.isEmpty())
        line += QLatin1Char(' ') + item;
    line += QStringLiteral(" -> ");
    if (!reply.ok)
        line += QStringLiteral("ERR ") + reply.text;
    else
        line += reply.text.isEmpty() ? QStringLiteral("OK") : reply.text;
    // The call state has already changed here, but the reply has not yet gone back to the server,
    // so a directly connected slot delays it.
    Q_EMIT served(line);
    return reply;
}

DdeReply PhoneStandIn::answer(const QString& topic, const QString& item)
{
    if (topic == QLatin1String("JoinTopic")) {
        // RadioTopic is matched against the item; the topic of this request is the word JoinTopic.
        if (item != RadioTopic)
            return DdeReply::refuse(QStringLiteral("unknown item"));
        return DdeReply::accept();
    }
    // Asking changes nothing, so the request can be repeated. No caller is an accepted, empty
    // reply and not a refusal.
    if (topic == QLatin1String("GetIP"))
        return DdeReply::accept(caller_.isEmpty() ? QString() : caller_ + QStringLiteral(",stand-in"));
    if (topic == QLatin1String("Connect")) {
        // Answering a call that is already up changes nothing; the station does so again
        // after a reset of its link. With no call waiting (the caller hung up just
        // before) there is nothing to answer: a refusal would end the station.
        if (!caller_.isEmpty())
            answered_ = true;
        return DdeReply::accept();
    }
    if (topic == QLatin1String("Disconnect")) {
        caller_.clear();
        answered_ = false;
        return DdeReply::accept();
    }
    return DdeReply::refuse(QStringLiteral("unknown topic"));
}
