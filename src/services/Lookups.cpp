#include "services/Lookups.h"

#include "platform/core/MousePointer.h"
#include "services/LookupMethod.h"
#include "shell/Blanks.h"
#include "shell/Latin1Upper.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"

Lookups::Lookups(Settings& settings, const LookupMethod& method, ReceiveList& receive, EventPass& events,
                 MousePointer& pointer, LookupHosts hostNames)
    : hosts(std::move(hostNames)), method_(method), receive_(receive), pointer_(pointer),
      request_(settings, method, hosts), evaluation_(method, settings.folder(), hosts.HamCall_Host),
      validateWeb_(HTTP1, Validate_Found, false, request_, events),
      searchWeb_(HTTPS, Search_Found, true, request_, events),
      validateUalr_(ualr, Validate_Found, ValLst, nullptr, hosts.UALR_Host, events),
      searchUalr_(UALRS, Search_Found, SrchLst, &SrchCall, hosts.UALR_Host, events)
{
    validateWeb_.Evaluate = [this] {
        evaluation_.Parse_Validate_Page(validateWeb_.Page, Validate_Found, ValLst);
    };
    searchWeb_.Evaluate = [this] { evaluation_.Parse_Search_Page(searchWeb_.Page, Search_Found, SrchLst); };
    auto show = [this](const QString& line) { receive_.Show_Receive(line); };
    for (WebLookup* side : {&validateWeb_, &searchWeb_})
        side->Show_Receive = show;
    for (UalrLookup* side : {&validateUalr_, &searchUalr_})
        side->Show_Receive = show;
    connect(&SrchCan, &Button::clicked, this, &Lookups::SrchCan_Click);
}

bool Lookups::onSide(bool& waiting, const std::function<bool()>& lookUp)
{
    // A call that arrives while this side still waits gets false at once, without a look-up, so
    // false does not always mean that the call sign is unknown. The sides have separate flags, so
    // a search can run during a validation.
    if (waiting)
        return false;
    waiting = true;
    const bool found = lookUp();
    waiting = false;
    return found;
}

void Lookups::Clear_Validation()
{
    Validate_Found = false;
    ValLst.clear();
}

// The two web look-ups of a side do the same: the method selected when the request is
// built decides which service is asked.
bool Lookups::Validate_Web_QRZ(const QString& call_sign)
{
    return onSide(validateWaiting_, [&] { return validateWeb_.Look_Up(call_sign); });
}

bool Lookups::Validate_Web_BuckMaster(const QString& call_sign)
{
    return onSide(validateWaiting_, [&] { return validateWeb_.Look_Up(call_sign); });
}

bool Lookups::Validate_UALR(const QString& call_sign)
{
    return onSide(validateWaiting_, [&] { return validateUalr_.Query(call_sign); });
}

bool Lookups::Search_Web_QRZ(const QString& call_sign)
{
    return onSide(searchWaiting_, [&] { return searchWeb_.Look_Up(call_sign); });
}

bool Lookups::Search_Web_BuckMaster(const QString& call_sign)
{
    return onSide(searchWaiting_, [&] { return searchWeb_.Look_Up(call_sign); });
}

bool Lookups::Search_UALR(const QString& call_sign)
{
    return onSide(searchWaiting_, [&] { return searchUalr_.Query(call_sign); });
}

void Lookups::SrchCall_Enter()
{
    const QString text = SrchCall.text();
    if (text.isEmpty())
        return;
    // Results of the previous search go before the new one starts. The call sign is passed on
    // without outer blanks and in capitals: " xx1xx " becomes "XX1XX".
    SrchLst.clear();
    Search_Callsign(Latin1_Upper(Trim_Blanks(text)));
}

void Lookups::Search_Callsign(const QString& call_sign)
{
    struct Row {
        const char* start;
        bool (Lookups::*lookUp)(const QString&);
        const char* found;
        const char* notFound;
    };
    // The position of a row is the number of its method (0 QRZ, 1 BuckMaster, 2 UALR), so the rows
    // have to follow the order of the enum in LookupMethod.
    static constexpr Row Rows[] = {
        {"SYS:Searching for Callsign in QRZ", &Lookups::Search_Web_QRZ, "SYS:Caller FOUND in QRZ",
         "SYS:CallSign NOT FOUND in QRZ"},
        {"SYS:Searching for Callsign in BUCKMASTER", &Lookups::Search_Web_BuckMaster,
         "SYS:Callsign FOUND in BuckMaster", "SYS:Callsign NOT FOUND in BuckMaster"},
        {"SYS:Searching for Callsign in UALR", &Lookups::Search_UALR, "SYS:Callsign FOUND in UALR",
         "SYS:Callsign NOT FOUND in UALR"},
    };
    // Needs a name: an unnamed object would be destroyed at the end of this statement and not last
    // through the look-up.
    const MousePointer::Hourglass hourglass(pointer_);
    const int m = method_.Get_Call_Server_Method();
    // None is 3 and has no row, so the search then ends without a notice.
    if (m >= 0 && m < int(std::size(Rows))) {
        const Row& row = Rows[m];
        receive_.Show_Receive(QLatin1String(row.start));
        const bool found = (this->*row.lookUp)(call_sign);
        receive_.Show_Receive(QLatin1String(found ? row.found : row.notFound));
    }
}

void Lookups::SrchCan_Click()
{
    Search_Found = false;
    searchWeb_.Busy = false;
    searchUalr_.cancel();
}

void Lookups::Unload_Lookups()
{
    // The waiting look-ups are released first, then their clients are shut down. The HTTP clients
    // are set idle before their Winsock is unloaded.
    validateWeb_.Busy = false;
    searchWeb_.Busy = false;
    validateUalr_.abandon();
    searchUalr_.abandon();
    for (HttpClient* http : {&HTTP1, &HTTPS}) {
        http->setAction(HttpClient::ActionIdle);
        http->setWinsockLoaded(false);
    }
    for (TelnetClient* telnet : {&ualr, &UALRS})
        telnet->setWinsockLoaded(false);
}
