#include "link/Admission.h"

#include "link/CallerSwitches.h"
#include "link/InternetPhone.h"
#include "link/LinkBoxes.h"
#include "platform/core/Dialogs.h"
#include "platform/ini/ProfileRules.h"
#include "shell/Blanks.h"
#include "shell/Latin1Upper.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "shell/StationState.h"
#include "shell/StatusBar.h"

namespace {
const QString UsersFile = QStringLiteral("Users.INI");
const QString ValidUsers = QStringLiteral("ValidUsers");

// One row per look-up method: what the run shows, logs and lists for it.
struct LookupRow {
    const char* search;
    const char* found;
    const char* foundAction;
    const char* entry;
    const char* notFound;
    const char* manualAction;
};
// Indexed by the look-up method, so the rows must keep the enum's order of QRZ, BuckMaster, UALR.
// None (3) has no row; Validate_Caller returns before it would index with it.
const LookupRow Lookups[] = {
    {"SYS:Searching for caller in QRZ", "SYS:Caller FOUND in QRZ", "Validate QRZ", "Validated thru QRZ",
     "SYS:Caller NOT FOUND in QRZ", "Manual"},
    {"SYS:Searching for caller in BUCKMASTER", "SYS:Caller FOUND in BuckMaster", "Validate BuckMaster",
     "Validated thru BuckMaster", "SYS:Caller NOT FOUND in BuckMaster", "Validate Manual"},
    {"SYS:Searching for caller in UALR", "SYS:Caller FOUND in UALR", "Validate UALR", "Validated thru UALR",
     "SYS:Caller NOT FOUND in UALR", "Validate Manual"},
};

QString text(const char* latin1)
{
    return QString::fromLatin1(latin1);
}
} // namespace

Admission::Admission(LinkBoxes& boxes, StationState& state, Settings& settings, ReceiveList& receive,
                     StatusBar& status, const CallerSwitches& switches, LinkConnections& link,
                     InternetPhone& iphone, Dialogs& dialogs)
    : greeting(boxes, link, switches, settings, receive, tnc), boxes_(boxes), state_(state),
      settings_(settings), receive_(receive), status_(status), switches_(switches), iphone_(iphone),
      dialogs_(dialogs)
{
    connect(&boxes_.CallSign[0], &TextBox::changed, this, &Admission::CallSign_Change);
}

void Admission::CallSign_Change()
{
    ++runs_;
    Validate_Caller(boxes_.CallSign[0].text());
    // Read again, because the run may have rewritten or emptied the box. The call sign is both key
    // and default of the read below: a listed caller shows its entry's text, an unlisted one its
    // own call sign.
    const QString t = boxes_.CallSign[0].text();
    if (!Trim_Blanks(t).isEmpty())
        status_.Panels[1].setCaption(QStringLiteral("CONNECTED TO:") +
                                     settings_.Read_INI(QStringLiteral("USERS.INI"), ValidUsers, t, t));
    else
        status_.Panels[1].setCaption(QStringLiteral("Waiting...."));
}

void Admission::Validate_Caller(QString text)
{
    const quint64 run = runs_;
    // Caller_Admitted is already false: the link clears it at every change of the
    // box, before this handler runs.
    Clear_Validation();

    if (text.isEmpty()) {
        Caller_Gone();
        return;
    }

    const QString cs = Latin1_Upper(Trim_Blanks(text));
    // Line ends of a received call sign become blanks, one per run: the rewrite of
    // the box starts the next run, and only the last one goes on.
    for (const QChar end : {QChar(10), QChar(13)}) {
        const qsizetype at = cs.indexOf(end);
        if (at >= 0) {
            boxes_.CallSign[0].setText(Trim_Blanks(QString(cs).replace(at, 1, QLatin1Char(' '))));
            return;
        }
    }

    receive_.Show_Receive(QStringLiteral("SYS:Received Callsign:") + cs);
    if (cs.contains(QLatin1String("UNKNOWN"))) {
        Refuse(cs);
        return;
    }
    // The call sign is the key of its valid-users entry: one the list cannot hold
    // ("=", a leading "[", empty, too long) is refused rather than written.
    const QString keyRefused = ProfileRules::check(ValidUsers, cs, QString());
    if (!keyRefused.isEmpty()) {
        receive_.Show_Receive(QStringLiteral("SYS:Callsign refused: ") + keyRefused);
        Refuse(cs);
        return;
    }
    const QString v = settings_.Read_INI(UsersFile, ValidUsers, cs, QStringLiteral("UNKNOWN"));
    // A list that cannot be read tells nothing about the caller: it is neither refused
    // nor looked up as if unlisted.
    if (const QString why = settings_.Last_Read_Error(); !why.isEmpty()) {
        receive_.Show_Receive(QStringLiteral("SYS:ERROR=") + why);
        return;
    }
    if (Latin1_Upper(v).contains(QLatin1String("REJECT"))) {
        Refuse(QStringLiteral("Reject"));
        return;
    }

    receive_.Show_Receive(QStringLiteral("SYS:Searching for caller in INI"));
    if (Is_Valid_User(cs)) {
        settings_.Log_Action(QStringLiteral("PreValidate"), cs);
        receive_.Show_Receive(QStringLiteral("SYS:Caller FOUND in INI"));
        Accept(text);
        iphone_.Answer_IPhone();
        if (!iphone_.ending())
            greeting.Send_Welcome();
        return;
    }

    receive_.Show_Receive(QStringLiteral("SYS:Caller NOT FOUND in INI"));
    const int m = Get_Call_Server_Method();
    const Hook<bool(const QString&)>* lookUp = m == QRZ          ? &Validate_Web_QRZ
                                               : m == BuckMaster ? &Validate_Web_BuckMaster
                                               : m == UALR       ? &Validate_UALR
                                                                 : nullptr;
    if (!lookUp) {
        settings_.Log_Action(QStringLiteral("No Validation"), cs);
        iphone_.Hang_Up_IPhone();
        return;
    }

    const LookupRow& row = Lookups[m];
    receive_.Show_Receive(::text(row.search));
    const bool found = (*lookUp)(cs);
    if (!Still_Current(run))
        return;
    if (found) {
        settings_.Log_Action(::text(row.foundAction), cs);
        receive_.Show_Receive(::text(row.found));
        Admit_Validated(text, cs, ::text(row.entry));
        return;
    }

    receive_.Show_Receive(::text(row.notFound));
    Manual_Validation({run, text, cs, m});
}

void Admission::Manual_Validation(AdmissionQuestion::Pending ask)
{
    // This run is nested in the open question: it is asked once that box has closed.
    if (question_.isOpen()) {
        question_.handOver(std::move(ask));
        return;
    }
    for (;;) {
        bool ok = false;
        {
            const AdmissionQuestion::Open open(question_);
            ok = Ask_First_Time_Caller(ask.cs);
        }
        if (Still_Current(ask.run))
            Manual_Answer(ask, ok);
        // The newest run that came while the box was open, if its call sign still
        // stands in the remote box.
        std::optional<AdmissionQuestion::Pending> next = question_.take();
        if (!next || !Still_Current(next->run) || state_.Ending)
            return;
        ask = std::move(*next);
    }
}

void Admission::Manual_Answer(const AdmissionQuestion::Pending& ask, bool ok)
{
    const LookupRow& row = Lookups[ask.method];
    if (ok) {
        settings_.Log_Action(::text(row.manualAction), ask.cs);
        receive_.Show_Receive(QStringLiteral("SYS:Caller MANUALY Validated"));
        Admit_Validated(ask.text, ask.cs, QStringLiteral("Validated thru MANUAL"));
        return;
    }
    receive_.Show_Receive(QStringLiteral("SYS:Caller NOT MANUALY Validated"));
    iphone_.Hang_Up_IPhone();
}

void Admission::Caller_Gone()
{
    if (switches_.Receive_Mode.value() == CheckBox::Checked)
        Wave_Play(2);
    settings_.Log_Action(QStringLiteral("Disconnect"), QString());
    if (tnc.open())
        tnc.Give_Call_Sign(boxes_.CallSign[1].text());
    Set_Tray_Tip(QStringLiteral("Quorvane-32"));
}

void Admission::Refuse(const QString& user)
{
    settings_.Log_Action(QStringLiteral("Disconnect"), user);
    iphone_.Hang_Up_IPhone();
}

void Admission::Accept(const QString& text)
{
    if (boxes_.CallSign[0].text() == text)
        state_.Caller_Admitted = true;
}

// The entry written here lets the caller's next call take the stored-list branch, with no look-up
// or question: after a QRZ hit, K1AB is listed as "Validated thru QRZ". The phone is answered
// first, and a failed answer ends the run with nothing written.
void Admission::Admit_Validated(const QString& text, const QString& cs, const QString& entry)
{
    Accept(text);
    iphone_.Answer_IPhone();
    if (iphone_.ending())
        return;
    // A failed write ends the run: the caller stays admitted and answered, but is not
    // greeted as if it had been listed.
    if (!settings_.Write_INI(UsersFile, ValidUsers, cs, entry)) {
        receive_.Show_Receive(QStringLiteral("SYS:ERROR=") + settings_.Last_Write_Error());
        return;
    }
    greeting.Send_Welcome();
}

bool Admission::Is_Valid_User(const QString& call_sign)
{
    // NOTFOUND is the default that marks a missing entry; what a real entry says is not judged
    // here.
    const QString v = settings_.Read_INI(UsersFile, ValidUsers, call_sign, QStringLiteral("NOTFOUND"));
    return !v.contains(QLatin1String("NOTFOUND"));
}

bool Admission::Ask_First_Time_Caller(const QString& call_sign)
{
    // With nobody attending the answer is no at once, so the run does not wait on a question that
    // no one would close.
    if (switches_.Attended.value() != CheckBox::Checked)
        return false;
    const QString question = call_sign + QStringLiteral(" is First Time Caller.  Do you want to allow ") +
                             call_sign + QStringLiteral(" Access?");
    return dialogs_.messageBox(question, Dialogs::Buttons::YesNo, QStringLiteral("VALIDATE CallSign")) ==
           Dialogs::Answer::Yes;
}
