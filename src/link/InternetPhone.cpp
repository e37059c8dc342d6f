/*
 * Talks to the voice program through single DDE requests and turns its replies into changes of the
 * station's boxes. A poll tick puts the caller's address in CurrentIP, whose change handler
 * connects the link and waits for the outcome; Admission later answers or hangs up. Every request
 * goes through IPhone_Request, which returns false once the program is ending, and the callers
 * here then stop. Events run during the connect wait, so Connect_Pending keeps a poll tick from
 * acting inside it.
 */
#include "link/InternetPhone.h"

#include "link/LinkBoxes.h"
#include "link/LinkConnections.h"
#include "platform/core/CheckBox.h"
#include "platform/core/Dialogs.h"
#include "platform/core/EventPass.h"
#include "platform/dde/DdeClient.h"
#include "shell/Blanks.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "shell/StationState.h"

InternetPhone::InternetPhone(DdeClient& dde, LinkBoxes& boxes, LinkConnections& link, StationState& state,
                             ReceiveList& receive, Settings& settings, Dialogs& dialogs, EventPass& events,
                             const CheckBox& Receive_Mode)
    : dde_(dde), boxes_(boxes), link_(link), state_(state), receive_(receive), settings_(settings),
      dialogs_(dialogs), events_(events), receiveMode_(Receive_Mode)
{
    // Only the intervals are set here; nothing is polled or joined until startTimers runs.
    GetIP.setInterval(PollInterval);
    JoinTimer.setInterval(JoinInterval);
    connect(&GetIP, &QTimer::timeout, this, &InternetPhone::GetIP_Timer);
    connect(&JoinTimer, &QTimer::timeout, this, &InternetPhone::Join_IPhone_Topic);
    connect(&boxes_.CurrentIP, &TextBox::changed, this, &InternetPhone::CurrentIP_Change);
    connect(&HangBn, &Button::clicked, this, &InternetPhone::Hang_Up_IPhone);
}

void InternetPhone::startTimers()
{
    GetIP.start();
    JoinTimer.start();
}

void InternetPhone::stopTimers()
{
    GetIP.stop();
    JoinTimer.stop();
}

bool InternetPhone::IPhone_Request(const QString& command, const QString& item)
{
    // Once a request has failed the program is ending (a timer that ticks inside the
    // message box must not raise a second one), as it is after the unload steps.
    if (ending_ || state_.Ending)
        return false;
    // 500 tenths allow the voice program 50 seconds to reply.
    dde_.setLinkTimeout(ReplyTimeout);
    // Topic and item are set while the link is down; switching to Manual then opens it. The
    // command is part of the topic, as in "InternetPhone|GetIP", so each command needs a link of
    // its own.
    dde_.setLinkMode(DdeClient::LinkMode::None);
    dde_.setLinkTopic(Application + QLatin1Char('|') + command);
    dde_.setLinkItem(item);
    bool ok = dde_.setLinkMode(DdeClient::LinkMode::Manual);
    if (ok) {
        if (const auto reply = dde_.linkRequest())
            boxes_.txtData.setText(*reply);
        else
            ok = false;
    }
    // Taken before the link is closed, so that the text shown belongs to the failed request and
    // not to a later call.
    const QString failure = ok ? QString() : dde_.lastError();
    // The link is closed under a timeout of one tenth of a second, and 50 tenths are left set
    // afterwards.
    dde_.setLinkTimeout(1);
    dde_.setLinkMode(DdeClient::LinkMode::None);
    dde_.setLinkTimeout(50);
    if (ok)
        return true;

    if (state_.Ending)
        return false; // the program ended while the request waited: no box
    ending_ = true;
    stopTimers();
    dialogs_.messageBox(QStringLiteral("CAN'T FIND IPHONE\n") + failure +
                            QStringLiteral("\n  Hey! IPhone is not responding."),
                        Dialogs::Buttons::Ok, QString());
    dde_.setLinkMode(DdeClient::LinkMode::None);
    dde_.setLinkTopic(QString());
    dde_.setLinkItem(QString());
    Program_End();
    return false;
}

bool InternetPhone::Join_IPhone_Topic()
{
    return IPhone_Request(QStringLiteral("JoinTopic"), RadioTopic);
}

void InternetPhone::GetIP_Timer()
{
    // The wait in CurrentIP_Change passes events, so this timer can tick while a connect is still
    // open.
    if (state_.Connect_Pending)
        return;
    if (!IPhone_Request(QStringLiteral("GetIP"), QString()))
        return;
    const QString reply = boxes_.txtData.text();
    // A trimmed reply shorter than 6 characters counts as no caller. Emptying the box is what
    // leads to the link reset in CurrentIP_Change.
    if (Trim_Blanks(reply).size() < 6) {
        boxes_.CurrentIP.setText(QString());
        return;
    }
    const qsizetype comma = reply.indexOf(QLatin1Char(','));
    // "abcdef,xyz" gives "abcdef"; the part before a comma is kept untrimmed, while a reply
    // without one is trimmed whole.
    const QString address = comma >= 0 ? reply.left(comma) : Trim_Blanks(reply);
    if (address == boxes_.CurrentIP.text())
        return;
    // A caller is being served: another address waits until this one is cleared.
    if (!Trim_Blanks(boxes_.CurrentIP.text()).isEmpty())
        return;
    boxes_.CurrentIP.setText(address);
}

void InternetPhone::CurrentIP_Change()
{
    state_.Radio_Request_Count = 0;
    const QString address = Trim_Blanks(boxes_.CurrentIP.text());
    if (address.isEmpty()) {
        receive_.Show_Receive(QStringLiteral("SYS:[No Active Caller]"));
        link_.Reset_Link();
        return;
    }
    receive_.Show_Receive(QStringLiteral("SYS:[A caller is attempting connection from [") + address +
                          QLatin1Char(']'));
    // Raised before the connect starts, so that a Connected event arriving during the call is not
    // overwritten afterwards.
    state_.Connect_Pending = true;
    if (!link_.Connect_Caller(address)) {
        state_.Connect_Pending = false;
        return;
    }
    // The caller side's Connected event, with any status, clears the flag. The wait
    // also ends when the caller's address changes meanwhile ("&Reset", caller gone):
    // the connect to the old address is cancelled, which raises no event.
    const QString started = boxes_.CurrentIP.text();
    while (state_.Connect_Pending && !state_.Ending) {
        // An established connection ends the wait even if the flag is still up.
        if (link_.IPP.isConnected()) {
            state_.Connect_Pending = false;
            break;
        }
        if (boxes_.CurrentIP.text() != started) {
            link_.IPP.setConnected(false);
            state_.Connect_Pending = false;
            break;
        }
        events_.pass();
    }
}

void InternetPhone::Answer_IPhone()
{
    // With the box unchecked the call is not picked up, but this does not set ending(), so
    // Admission can still go on to list and greet the caller.
    if (receiveMode_.value() == CheckBox::Unchecked)
        return;
    receive_.Show_Receive(QStringLiteral("SYS:[Answering IPhone]"));
    Wave_Play(1);
    if (!IPhone_Request(QStringLiteral("Connect"), QString()))
        return;
    receive_.Show_Receive(QStringLiteral("SYS:[IPhone Call Answered]"));
    // Logged only after the request succeeded, so the log holds no answer that failed.
    settings_.Log_Action(QStringLiteral("Answer"),
                         boxes_.CallSign[0].text() + QLatin1Char(' ') + boxes_.IpAddr[0].text());
    Set_Tray_Tip(boxes_.CallSign[0].text());
}

// Unlike answering, this ignores the receive switch: the button and a refused caller hang up in
// either state.
void InternetPhone::Hang_Up_IPhone()
{
    receive_.Show_Receive(QStringLiteral("SYS:[Hanging Up IPhone]"));
    if (!IPhone_Request(QStringLiteral("Disconnect"), QString()))
        return;
    receive_.Show_Receive(QStringLiteral("SYS:[IPhone Caller Disconnected]"));
}
