#pragma once

#include "platform/core/Button.h"
#include "platform/core/ListBox.h"
#include "platform/core/TextBox.h"
#include "platform/http/HttpClient.h"
#include "platform/telnet/TelnetClient.h"
#include "services/LookupHosts.h"
#include "services/LookupRequest.h"
#include "services/PageEvaluation.h"
#include "services/UalrLookup.h"
#include "services/WebLookup.h"

#include <QObject>
#include <QString>

#include <functional>

class EventPass;
class LookupMethod;
class MousePointer;
class ReceiveList;
class Settings;

// The call-sign look-ups of both sides: caller admission validates an unlisted caller
// (HTTP1, ualr, Validate_Found, ValLst) and the Search tab locates a typed call sign
// (HTTPS, UALRS, Search_Found, SrchLst). The sides share nothing, so one may wait
// inside the other. A second look-up of a side while one of that side waits is
// refused: it returns not found at once.
//
// Every look-up returns only when it has ended, running event passes meanwhile, so
// any handler of the window may run nested inside it.
class Lookups : public QObject {
    Q_OBJECT
public:
    // pointer: the window's, the hourglass while a search runs.
    Lookups(Settings& settings, const LookupMethod& method, ReceiveList& receive, EventPass& events,
            MousePointer& pointer, LookupHosts hosts = LookupHosts::fromEnvironment());

    const LookupHosts hosts;
    HttpClient HTTP1;
    HttpClient HTTPS;
    TelnetClient ualr;
    TelnetClient UALRS;

    // Validation tab. Caller admission empties ValLst and clears Validate_Found before
    // each run.
    ListBox ValLst;
    bool Validate_Found = false;
    // Search tab.
    TextBox SrchCall;
    Button SrchCan{QStringLiteral("Cancel")};
    ListBox SrchLst;
    bool Search_Found = false;

    // Validation side, for caller admission. Each run starts by clearing the last result.
    void Clear_Validation();
    bool Validate_Web_QRZ(const QString& call_sign);
    bool Validate_Web_BuckMaster(const QString& call_sign);
    bool Validate_UALR(const QString& call_sign);
    // Search side.
    bool Search_Web_QRZ(const QString& call_sign);
    bool Search_Web_BuckMaster(const QString& call_sign);
    bool Search_UALR(const QString& call_sign);

    // Enter in the Search box: with any text in it, empties SrchLst and searches the
    // text in upper case without blanks at either end.
    void SrchCall_Enter();
    void Search_Callsign(const QString& call_sign);
    // "Cancel": ends a waiting search of either service (not found).
    void SrchCan_Click();

    // The unload step: every waiting look-up ends at once, not found, and the clients
    // are stopped.
    void Unload_Lookups();

    // How long a look-up waits for a server's whole reply (web) or its record-count
    // marker (university server), both sides.
    void setReplyLimit(int ms)
    {
        validateWeb_.ReplyLimitMs = ms;
        searchWeb_.ReplyLimitMs = ms;
        validateUalr_.ReplyLimitMs = ms;
        searchUalr_.ReplyLimitMs = ms;
    }
    bool Validate_Busy() const { return validateWeb_.Busy; }
    bool Search_Busy() const { return searchWeb_.Busy; }
    const QString& Validate_Page() const { return validateWeb_.Page; }
    const QString& Search_Page() const { return searchWeb_.Page; }

private:
    bool onSide(bool& waiting, const std::function<bool()>& lookUp);

    const LookupMethod& method_;
    ReceiveList& receive_;
    MousePointer& pointer_;
    LookupRequest request_;
    PageEvaluation evaluation_;
    WebLookup validateWeb_;
    WebLookup searchWeb_;
    UalrLookup validateUalr_;
    UalrLookup searchUalr_;
    bool validateWaiting_ = false;
    bool searchWaiting_ = false;
};
