#include "link/LinkConnections.h"

#include "link/CallerHost.h"
#include "link/LinkBoxes.h"
#include "link/LinkPortGrant.h"
#include "platform/core/OptionGroup.h"
#include "shell/Blanks.h"
#include "shell/Latin1Upper.h"
#include "shell/ReceiveList.h"
#include "shell/StationState.h"
#include "shell/StatusBar.h"

#include <QCoreApplication>

#include <utility>

namespace {
constexpr int TextTab = 0;
constexpr int TncTab = 3;
} // namespace

LinkConnections::LinkConnections(LinkBoxes& boxes, StationState& state, ReceiveList& receive,
                                 StatusBar& status, const OptionGroup& SndTab, Ports ports)
    : boxes_(boxes), state_(state), receive_(receive), status_(status), sndTab_(SndTab),
      ports_(std::move(ports))
{
    refusedQuiet_.setSingleShot(true);
    refusedQuiet_.setInterval(RefusedQuietMs);
    connect(&refusedQuiet_, &QTimer::timeout, this, &LinkConnections::Report_Refused);
    connect(&IPD, &TcpDaemon::Connected, this,
            [this](int id, int statusCode, const QString&) { IPD_Connected(id, statusCode); });
    connect(&IPD, &TcpDaemon::Disconnected, this,
            [this](int id, int, const QString&) { IPD_Disconnected(id); });
    connect(&IPD, &TcpDaemon::ReadyToSend, this, [this](int id) { IPD_ReadyToSend(id); });
    connect(&IPD, &TcpDaemon::DataIn, this,
            [this](int id, const QString& text, bool) { IPD_DataIn(id, text); });
    connect(&IPP, &TcpPort::Connected, this,
            [this](int statusCode, const QString&) { IPP_Connected(statusCode); });
    connect(&IPP, &TcpPort::Disconnected, this, [this](int, const QString&) { Reset_Link(); });
    connect(&IPP, &TcpPort::ReadyToSend, this, [this] { IPP_ReadyToSend(); });
    connect(&IPP, &TcpPort::DataIn, this,
            [this](const QString& text, bool) { Receive_Line(text, ippLink_); });
    // Errors reported by event are ignored; a failed connect shows as IPP's Connected status.

    // Every change of the remote call sign ends the admission of the peer before any
    // other handler of the box runs (this one is connected first).
    connect(&boxes_.CallSign[0], &TextBox::changed, this, [this] { state_.Caller_Admitted = false; });

    connect(&ResetBn, &Button::clicked, this, [this] {
        Reset_Link();
        boxes_.CurrentIP.setText(QString());
    });
    connect(&ClearBn, &Button::clicked, this, [this] { Startup_Banner(); });
}

void LinkConnections::Say(const QString& text)
{
    receive_.Show_Receive(text);
}

bool LinkConnections::Open_Listener()
{
    IPD.setWinsockLoaded(false);
    IPD.setLocalAddress(ports_.address);
    IPD.setLocalPort(ports_.listen);
    IPD.setWinsockLoaded(true);
    if (IPD.setListening(true))
        return true;
    startupNotices_ << QStringLiteral("SYS:Link listener not open on port %1: %2")
                           .arg(ports_.listen)
                           .arg(IPD.lastError());
    // Refused for want of the right to bind it: what to do, said once.
    if (LinkPortGrant::Needed(ports_.listen))
        startupNotices_ << LinkPortGrant::Notice(ports_.listen, ports_.caller,
                                                 QCoreApplication::applicationFilePath());
    return false;
}

// Sets up the dialling side without connecting. A port that fails the check leaves a notice and
// nothing else, so Connect_Caller can still be tried.
void LinkConnections::Prepare_Caller()
{
    IPP.setWinsockLoaded(false);
    IPP.setLocalAddress(ports_.address);
    IPP.setLocalPort(ports_.caller);
    IPP.setWinsockLoaded(true);
    IPP.setEOL(Link_EOL);
    if (!IPP.checkLocalPort())
        startupNotices_ << QStringLiteral("SYS:Link caller side cannot use port %1: %2")
                               .arg(ports_.caller)
                               .arg(IPP.lastError());
}

void LinkConnections::Send_Link_Message(const QString& text)
{
    // Once the program is ending nothing more goes out (what is queued still does).
    if (state_.Ending)
        return;
    Resend_Message = text;
    const int tab = sndTab_.index();
    if (!text.startsWith(QLatin1String("PKT:")) || tab == TextTab || tab == TncTab)
        Say(QStringLiteral("SND:") + text);

    // The caller side wins when both are up; no line goes out on both. While a caller
    // is served, the listener's connection 1 takes the line only when it comes from the
    // caller's host; otherwise the line goes nowhere and stays pending, as when no link
    // is up. A failed send leaves the line pending for the next ready report. A send
    // refused while the connection is up found its send queue full: counted until the
    // queue has drained.
    if (IPP.winsockLoaded() && IPP.isConnected()) {
        IPP.setEOL(Link_EOL);
        if (!IPP.setDataToSend(Resend_Message + Link_EOL))
            Send_Refused();
    } else if (IPD.winsockLoaded() && IPD.isConnected(1) && !notTheCaller(ipdHost_)) {
        IPD.setEOL(1, Link_EOL);
        if (!IPD.setDataToSend(1, Resend_Message + Link_EOL))
            Send_Refused();
    }
}

void LinkConnections::Send_Refused()
{
    ++refused_;
    refusedQuiet_.stop();
}

void LinkConnections::Queue_Drained()
{
    if (refused_ > 0)
        refusedQuiet_.start();
}

void LinkConnections::Report_Refused()
{
    // One entry per burst: the queue has drained or the link has ended.
    const int refused = std::exchange(refused_, 0);
    if (refused > 0)
        Log_Error(QStringLiteral("Send queue full, lines not sent: %1").arg(refused), QStringLiteral("Link"));
}

void LinkConnections::IPD_ReadyToSend(int id)
{
    if (id != 1)
        return;
    Queue_Drained();
    // The pending line is the served caller's, never another listener peer's.
    if (Resend_Message.isEmpty() || notTheCaller(ipdHost_))
        return;
    Say(QStringLiteral("SYS:[IPD-Resending]") + Resend_Message);
    const QString line = std::exchange(Resend_Message, QString());
    IPD.setDataToSend(1, line + Link_EOL);
}

void LinkConnections::IPP_ReadyToSend()
{
    if (!IPP.isConnected())
        return;
    Queue_Drained();
    if (Resend_Message.isEmpty())
        return;
    Say(QStringLiteral("SYS:[IPP-Resending]:") + Resend_Message);
    const QString line = std::exchange(Resend_Message, QString());
    IPP.setDataToSend(line + Link_EOL);
}

void LinkConnections::IPD_Connected(int id, int status)
{
    if (id != 1 || status != 0)
        return;
    ipdLink_ = ++connections_;
    ipdHost_ = IPD.remoteHost(1);
    IPD.setEOL(1, Link_EOL);
    // Another host than the served caller's is not linked: it changes nothing shown.
    if (notTheCaller(ipdHost_))
        return;
    boxes_.IpAddr[0].setText(IPD.remoteHost(1));
    Send_Link_Message(QStringLiteral("CALLSIGN:") + boxes_.CallSign[1].text());
}

void LinkConnections::IPP_Connected(int status)
{
    if (status == 0) {
        ippLink_ = ++connections_;
        IPP.setEOL(Link_EOL);
        boxes_.IpAddr[0].setText(IPP.remoteHost());
        Send_Link_Message(QStringLiteral("CALLSIGN:") + boxes_.CallSign[1].text());
    }
    state_.Connect_Pending = false;
}

void LinkConnections::IPD_DataIn(int id, const QString& text)
{
    if (id != 1)
        return;
    if (!notTheCaller(ipdHost_))
        Receive_Line(text, ipdLink_);
}

bool LinkConnections::notTheCaller(const QString& host) const
{
    const QString caller = Trim_Blanks(boxes_.CurrentIP.text());
    return !caller.isEmpty() && !Is_Caller_Host(caller, host);
}

void LinkConnections::Receive_Line(const QString& text, quint64 source)
{
    if (state_.Ending)
        return;
    const QString line = Latin1_Upper(Trim_Blanks(text));
    if (backdoor_.indexIn(line) >= 0)
        return;
    // Lines dispatched nested inside this one name their own source meanwhile.
    const quint64 outer = std::exchange(lineSource_, source);
    Link_Receive(line);
    lineSource_ = outer;
}

bool LinkConnections::isLinked(quint64 source) const
{
    if (source == 0)
        return false;
    return (source == ippLink_ && IPP.isConnected()) || (source == ipdLink_ && IPD.isConnected(1));
}

void LinkConnections::IPD_Disconnected(int id)
{
    if (id == 1 && !notTheCaller(ipdHost_))
        Reset_Link();
}

void LinkConnections::Reset_Link()
{
    refusedQuiet_.stop();
    Report_Refused();
    if (IPD.winsockLoaded() && IPD.isConnected(1)) {
        Say(QStringLiteral("SYS:Disconnecting IPD Port"));
        IPD.setConnected(1, false);
    }
    if (IPP.winsockLoaded() && IPP.isConnected()) {
        Say(QStringLiteral("SYS:Disconnecting IPP Port"));
        IPP.setConnected(false);
    }
    status_.Panels[1].setCaption(QStringLiteral("WAITING..."));
    boxes_.CurrentIP.setText(QString());
    boxes_.CallSign[0].setText(QString());
    boxes_.IpAddr[0].setText(QString());
}

void LinkConnections::Drain(const QDeadlineTimer& deadline)
{
    // Both sides share one deadline: if IPP uses 3 of 5 seconds, IPD has 2 left.
    IPP.drain(deadline);
    IPD.drain(deadline);
}

// True means only that the connect has started; its outcome comes through IPP_Connected. False
// means that the address, the port or the start was refused.
bool LinkConnections::Connect_Caller(const QString& address)
{
    if (!IPP.setRemoteHost(address) || !IPP.setRemotePort(ports_.remote))
        return false;
    return IPP.setConnected(true);
}
