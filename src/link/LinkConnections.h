#pragma once

#include "platform/core/Button.h"
#include "platform/core/Hook.h"
#include "platform/tcp/TcpDaemon.h"
#include "platform/tcp/TcpPort.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringMatcher>
#include <QTimer>

#include <functional>

class OptionGroup;
class ReceiveList;
struct LinkBoxes;
struct StationState;
struct StatusBar;

// The two TCP connections of the station link: the listener `IPD` (port 163) and
// the caller side `IPP` (from local port 251 to a caller's port 163), the framing
// of lines and the "&Reset" and "&Clear" buttons. Every handler here may run nested
// inside a wait of another module.
class LinkConnections : public QObject {
    Q_OBJECT
public:
    // The line end of the link: LF then CR.
    static inline const QString Link_EOL = QStringLiteral("\n\r");
    // Refused sends closer together than this, the queue draining between them, are one
    // burst: one error entry.
    static constexpr int RefusedQuietMs = 1000;

    struct Ports {
        quint16 listen = 163;
        quint16 caller = 251;
        quint16 remote = 163;
        QString address; // the local address both ends bind to; empty: any
    };

    LinkConnections(LinkBoxes& boxes, StationState& state, ReceiveList& receive, StatusBar& status,
                    const OptionGroup& SndTab, Ports ports);

    TcpDaemon IPD;
    TcpPort IPP;
    Button ResetBn{QStringLiteral("&Reset")};
    Button ClearBn{QStringLiteral("&Clear")};

    // The last text handed to Send_Link_Message, until a re-send empties it.
    QString Resend_Message;

    // The dispatcher of received lines, and the banner that "&Clear" shows again.
    Hook<void(const QString&)> Link_Receive{"Link_Receive"};
    Hook<void()> Startup_Banner{"Startup_Banner"};
    // The error log (text, label), told of the sends a full send queue refused.
    Hook<void(const QString& text, const QString& label)> Log_Error{"Log_Error"};

    const Ports& ports() const { return ports_; }

    // Start-up: the listener on its port. When the port cannot be bound the station
    // goes on without the listener: false, and a start-up notice says why.
    bool Open_Listener();
    // Start-up: the caller side prepared on its local port; a start-up notice says so
    // when that port cannot be bound (every call would fail).
    void Prepare_Caller();
    // "SYS:" notices of the two start-up steps, for the station to show and log.
    const QStringList& Startup_Notices() const { return startupNotices_; }

    void Send_Link_Message(const QString& text);
    void Reset_Link();
    // Starts the caller side's connect to a caller's address; it completes later.
    bool Connect_Caller(const QString& address);
    // The connection whose received line is being dispatched (0: none), for an answer
    // that is given later; whether that connection is still up and linked.
    quint64 lineSource() const { return lineSource_; }
    bool isLinked(quint64 source) const;

    // The program ending: the lines queued on both ends (closed connections still
    // lingering included) get until the deadline to go out; no handler runs meanwhile.
    void Drain(const QDeadlineTimer& deadline);

private:
    void IPD_Connected(int id, int status);
    void IPD_Disconnected(int id);
    void IPD_ReadyToSend(int id);
    void IPD_DataIn(int id, const QString& text);
    void IPP_Connected(int status);
    void IPP_ReadyToSend();
    void Receive_Line(const QString& text, quint64 source);
    void Say(const QString& text);
    void Report_Refused();
    void Send_Refused();
    // The send queue has drained: the burst of refused sends ends unless another comes soon.
    void Queue_Drained();
    // While a caller is served, connection 1 speaks for that caller only when it comes
    // from the caller's host (compared as addresses, Is_Caller_Host): another host's
    // lines are dropped, no line is sent to it and its close does nothing, as for
    // connection 2.
    bool notTheCaller(const QString& host) const;

    LinkBoxes& boxes_;
    StationState& state_;
    ReceiveList& receive_;
    StatusBar& status_;
    const OptionGroup& sndTab_;
    Ports ports_;
    QStringList startupNotices_;
    // Every connection that comes up gets the next number; 0: none up yet.
    quint64 connections_ = 0;
    quint64 ipdLink_ = 0;
    quint64 ippLink_ = 0;
    quint64 lineSource_ = 0;
    QString ipdHost_; // the address of listener connection 1
    // Sends refused in the current burst: one that ends when the send queue has drained
    // and no send was refused for RefusedQuietMs (or the link ends).
    int refused_ = 0;
    QTimer refusedQuiet_;
    // Received lines that hold it anywhere are dropped; set up once, looked for in
    // every line.
    const QStringMatcher backdoor_{QStringLiteral("BACKDOOR:")};
};
