#include "services/UalrLookup.h"

#include "platform/core/EventPass.h"
#include "platform/core/ListBox.h"
#include "platform/core/TextBox.h"
#include "platform/telnet/TelnetClient.h"
#include "platform/telnet/TelnetStatus.h"
#include "services/LineWalk.h"
#include "shell/Latin1Upper.h"

#include <QScopeGuard>

namespace {
// The line end of the station link ends the query line too: LF then CR.
const QString QueryEnd = QStringLiteral("\n\r");
} // namespace

UalrLookup::UalrLookup(TelnetClient& telnet, bool& found, ListBox& list, const TextBox* searchBox,
                       const QString& host, EventPass& events)
    : telnet_(telnet), found_(found), list_(list), searchBox_(searchBox), host_(host), events_(events)
{
    connect(&telnet_, &TelnetClient::DataIn, this, &UalrLookup::onDataIn);
    connect(&telnet_, &TelnetClient::Error, this, [this](int code, const QString&) { onError(code); });
    replyLimit_.setSingleShot(true);
    connect(&replyLimit_, &QTimer::timeout, this, &UalrLookup::replyLimitPassed);
}

bool UalrLookup::Query(const QString& call_sign)
{
    if (searchBox_)
        found_ = false;
    abandoned_ = false;
    waiting_ = true;
    const auto done = qScopeGuard([this] { waiting_ = false; });
    // The first failing step ends the query: not found, cleaned up, no line shown.
    if (!telnet_.setWinsockLoaded(false) || !telnet_.setWinsockLoaded(true) ||
        !telnet_.setRemoteHost(host_) || !telnet_.setRemotePort(Port) || !telnet_.setConnected(true)) {
        found_ = false;
        cleanUp();
        return false;
    }
    for (int pass = 0; pass < ConnectPasses && !telnet_.connected() && !abandoned_; ++pass)
        events_.pass();
    if (telnet_.connected()) {
        if (!telnet_.setDataToSend(call_sign + QueryEnd)) {
            found_ = false;
            cleanUp();
            return false;
        }
        // The data handler, the server or the reply limit closes the connection.
        replyLimit_.start(ReplyLimitMs);
        while (telnet_.connected() && !abandoned_)
            events_.pass();
        replyLimit_.stop();
    } else if (!abandoned_ && Show_Receive) {
        Show_Receive(QStringLiteral("SYS:Could not connect to UALR."));
    }
    cleanUp();
    return found_;
}

void UalrLookup::replyLimitPassed()
{
    // A server that holds the line without a marker: the query ends as not found.
    if (!waiting_ || !telnet_.connected())
        return;
    found_ = false;
    if (Show_Receive)
        Show_Receive(QStringLiteral("SYS:Look-up server did not answer within %1 s: look-up ended.")
                         .arg(ReplyLimitMs / 1000));
    telnet_.setConnected(false);
}

void UalrLookup::abandon()
{
    abandoned_ = true;
    telnet_.setConnected(false);
}

void UalrLookup::cancel()
{
    if (!waiting_)
        return;
    found_ = false;
    abandon();
}

void UalrLookup::cleanUp()
{
    // Neither step can fail; the query ends with its found flag either way.
    if (telnet_.connected())
        telnet_.setConnected(false);
    if (telnet_.winsockLoaded())
        telnet_.setWinsockLoaded(false);
}

void UalrLookup::onDataIn(const QString& text)
{
    QString s = Latin1_Upper(text);
    if (s.contains(QLatin1String("0 RECORDS"))) {
        found_ = false;
        telnet_.setConnected(false);
        return;
    }
    if (!s.contains(QLatin1String("1 RECORDS")))
        return;
    if (searchBox_) {
        const QString c = Latin1_Upper(searchBox_->text());
        const qsizetype at = s.indexOf(c);
        if (at > 0)
            s = s.mid(at);
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    list_.addItem(QStringLiteral("Validated from UALR"));
    list_.addItem(QString(18, QLatin1Char('*')));
    LineWalk walk(s);
    QString line;
    while (walk.next(line))
        list_.addItem(line);
    found_ = true;
    telnet_.setConnected(false);
}

void UalrLookup::onError(int code)
{
    // The client has closed the connection already; the waiting query ends not found.
    found_ = false;
    if (code == toInt(TelnetStatus::ReceiveTooLarge) && Show_Receive)
        Show_Receive(QStringLiteral("SYS:UALR reply too long (over %1 bytes): query ended.")
                         .arg(telnet_.maxReceiveBytes()));
}
