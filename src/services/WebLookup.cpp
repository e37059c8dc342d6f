#include "services/WebLookup.h"

#include "platform/core/EventPass.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpStatus.h"
#include "services/LookupRequest.h"

#include <QDeadlineTimer>

WebLookup::WebLookup(HttpClient& http, bool& found, bool clearsFound, LookupRequest& request,
                     EventPass& events)
    : http_(http), found_(found), clearsFound_(clearsFound), request_(request), events_(events)
{
    connect(&http_, &HttpClient::Connected, this,
            [this](int status, const QString&) { onConnected(status); });
    connect(&http_, &HttpClient::Transfer, this, [this](qint64, const QString& text) { onTransfer(text); });
    connect(&http_, &HttpClient::EndTransfer, this, &WebLookup::onEndTransfer);
    connect(&http_, &HttpClient::Error, this, [this](int code, const QString&) { onError(code); });
}

bool WebLookup::Look_Up(const QString& call_sign)
{
    if (clearsFound_)
        found_ = false;
    // The first failing step ends the look-up on the failure path.
    if (!http_.setWinsockLoaded(true) || !http_.setAction(HttpClient::ActionReset) ||
        !http_.setContentType(QStringLiteral("application/x-www-form-urlencoded")))
        return failed();
    QString url;
    QString body;
    if (!request_.Build_Lookup_Request(url, body, call_sign) || !http_.setURL(url) ||
        !http_.setPostData(body))
        return failed();
    Busy = true;
    if (!http_.setAction(HttpClient::ActionPost))
        return failed();
    // A handler, "Cancel" or the unload ends the wait; a server that accepts and never
    // ends its reply is given up after the limit, as not found. The notice tells a
    // server that said nothing from one whose reply came in part (a slow one).
    const QDeadlineTimer deadline(ReplyLimitMs);
    while (Busy) {
        if (deadline.hasExpired()) {
            const bool partly = http_.replyBegun();
            http_.setAction(HttpClient::ActionIdle);
            Busy = false;
            found_ = false;
            if (Show_Receive)
                Show_Receive(
                    (partly ? QStringLiteral("SYS:Look-up reply did not finish within %1 s: look-up ended.")
                            : QStringLiteral("SYS:Look-up server did not answer within %1 s: look-up ended."))
                        .arg(ReplyLimitMs / 1000));
            break;
        }
        events_.pass();
    }
    http_.setWinsockLoaded(false);
    return found_;
}

bool WebLookup::failed()
{
    if (http_.winsockLoaded()) {
        http_.setAction(HttpClient::ActionIdle);
        http_.setWinsockLoaded(false);
    }
    return false;
}

// The handlers act only while a look-up of this side waits: the last events of a
// request that was cancelled in the same pass change nothing.

void WebLookup::onConnected(int status)
{
    if (!Busy)
        return;
    Page.clear();
    if (status != 0) {
        found_ = false;
        Busy = false;
    }
}

void WebLookup::onTransfer(const QString& text)
{
    if (Busy)
        Page += text;
}

void WebLookup::onEndTransfer()
{
    if (!Busy)
        return;
    if (Evaluate)
        Evaluate();
    events_.pass();
    Busy = false;
}

void WebLookup::onError(int code)
{
    if (!Busy)
        return;
    http_.setAction(HttpClient::ActionIdle);
    http_.setWinsockLoaded(false);
    Busy = false;
    if (code == toInt(HttpStatus::ReplyTooLarge) && Show_Receive)
        Show_Receive(QStringLiteral("SYS:Look-up reply too long (over %1 bytes): look-up ended.")
                         .arg(http_.maxReplyBytes()));
}
