#pragma once

#include "link/AdmissionQuestion.h"
#include "link/Greeting.h"
#include "link/TncAccess.h"
#include "platform/core/Hook.h"

#include <QObject>
#include <QString>

#include <functional>

class CallerSwitches;
class Dialogs;
class InternetPhone;
class LinkConnections;
class ReceiveList;
class Settings;
struct LinkBoxes;
struct StationState;
struct StatusBar;

// Caller admission: every change of the remote call-sign box decides whether the
// peer is admitted, by the valid-users list ("Users.INI", section "ValidUsers"),
// the chosen look-up or the operator, then answers or hangs up Internet Phone and
// greets an admitted caller; an emptied box runs the caller-gone steps. Status
// panel 1 is set after every run.
//
// A run may wait (inside a look-up or the operator's question) and other handlers
// run nested meanwhile; a change of the box then starts a nested run, which ends
// before the waiting one goes on. A run whose box changed while it waited acts no
// further on its call sign: no answer, listing or greeting. `Caller_Admitted` is
// set only while the box still holds the run's text.
//
// At most one operator's question is open at a time: a run that would ask while it
// is open is asked after it has closed, and only while its call sign still stands in
// the box (AdmissionQuestion).
//
// Hooks of other subsystems are set by the station before any run; none may be left
// unset (a test that needs no look-up, wave or tray tip gives it a no-op).
class Admission : public QObject {
    Q_OBJECT
public:
    // The three look-up methods, in the order of the Validation tab.
    enum : int { QRZ = 0, BuckMaster = 1, UALR = 2, None = 3 };

    Admission(LinkBoxes& boxes, StationState& state, Settings& settings, ReceiveList& receive,
              StatusBar& status, const CallerSwitches& switches, LinkConnections& link, InternetPhone& iphone,
              Dialogs& dialogs);
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;

    TncAccess tnc;
    Greeting greeting;

    // The look-up method selected on the Validation tab, 0 to 3.
    Hook<int()> Get_Call_Server_Method{"Get_Call_Server_Method"};
    // Each returns once its look-up has ended, letting events run meanwhile; true
    // when the caller was found.
    Hook<bool(const QString&)> Validate_Web_QRZ{"Validate_Web_QRZ"};
    Hook<bool(const QString&)> Validate_Web_BuckMaster{"Validate_Web_BuckMaster"};
    Hook<bool(const QString&)> Validate_UALR{"Validate_UALR"};
    // Start of every run: the look-up's found flag cleared and its result list emptied.
    Hook<void()> Clear_Validation{"Clear_Validation"};
    Hook<void(int)> Wave_Play{"Wave_Play"};
    Hook<void(const QString&)> Set_Tray_Tip{"Set_Tray_Tip"};

    // The change handler of the remote call-sign box: one run, then the panel.
    void CallSign_Change();
    // By value: the box may change while the run waits.
    void Validate_Caller(QString text);
    bool Is_Valid_User(const QString& call_sign);
    bool Ask_First_Time_Caller(const QString& call_sign);

private:
    void Caller_Gone();
    void Refuse(const QString& user);
    // Marks the run's call sign admitted while the box still holds it.
    void Accept(const QString& text);
    // Admits a caller validated just now: answer, list it, greet it.
    void Admit_Validated(const QString& text, const QString& cs, const QString& entry);
    bool Still_Current(quint64 run) const { return run == runs_; }
    // The operator's question for a caller no look-up found, then its outcome; a run
    // nested in the open question hands it over and ends.
    void Manual_Validation(AdmissionQuestion::Pending ask);
    void Manual_Answer(const AdmissionQuestion::Pending& ask, bool ok);

    LinkBoxes& boxes_;
    StationState& state_;
    Settings& settings_;
    ReceiveList& receive_;
    StatusBar& status_;
    const CallerSwitches& switches_;
    InternetPhone& iphone_;
    Dialogs& dialogs_;
    // Counts the changes of the remote box; a run knows its own number.
    quint64 runs_ = 0;
    AdmissionQuestion question_;
};
