#pragma once

#include "link/DeviceHooks.h"

#include <QString>

class CheckBox;
class Dialogs;
class LinkConnections;
class ReceiveList;
struct LinkBoxes;
struct StationState;

// The dispatcher of the link's line protocol: one received line is acted on by its
// prefix. Remote commands ("TNC:", "TNCCMD:", "MSGBOX:", "INPUTBOX:", "RAD:") act
// only while the peer is admitted, the message and question boxes only while
// "System &Attended" is ticked; everything else that arrives is shown.
//
// Link_Receive may run nested: inside the boxes it raises, inside the caller
// admission that a "CALLSIGN:" line starts, and inside a tone. It keeps no state
// between lines beyond the count of remote boxes open at once. The answer of a box
// goes only to the peer that asked: while the connection it came from is still the
// linked one and its caller still admitted; otherwise nothing is sent and the operator
// is told (AnswerNotSent).
class LinkProtocol {
public:
    // The most remote boxes open at once (each waits nested in the one before);
    // a further request is answered as if the station were not attended.
    static constexpr int MaxOpenBoxes = 8;
    // Shown in place of an answer whose asker has gone.
    static inline const QString AnswerNotSent =
        QStringLiteral("SYS:Answer not sent: the node that asked has gone");

    LinkProtocol(LinkBoxes& boxes, StationState& state, ReceiveList& receive, LinkConnections& link,
                 const CheckBox& Attended, Dialogs& dialogs);
    LinkProtocol(const LinkProtocol&) = delete;
    LinkProtocol& operator=(const LinkProtocol&) = delete;

    DeviceHooks devices;

    // line: as the link delivers it, blanks removed at both ends and in upper case.
    void Link_Receive(const QString& line);

private:
    // Who asked for a box: the connection the request came from and its caller.
    struct Asker {
        quint64 source = 0;
        QString callSign;
    };

    void Show(const QString& line);
    Asker asker() const;
    void sendAnswer(const Asker& from, const QString& text);
    void Message_Box(const QString& line);
    void Input_Box(const QString& line);
    bool attended() const;

    LinkBoxes& boxes_;
    StationState& state_;
    ReceiveList& receive_;
    LinkConnections& link_;
    const CheckBox& attended_;
    Dialogs& dialogs_;
    int openBoxes_ = 0;
};
