#pragma once

#include "platform/core/Button.h"
#include "platform/core/Hook.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class CheckBox;
class DdeClient;
class Dialogs;
class EventPass;
class LinkConnections;
class ReceiveList;
class Settings;
struct LinkBoxes;
struct StationState;

// The conversation with Internet Phone, the voice program beside the station:
// the join every minute, the caller's address polled every 2.5 s, the connect to a
// new caller, answer and hang-up. The station never runs without Internet Phone:
// a request that fails tells the operator and ends the program (Program_End).
class InternetPhone : public QObject {
    Q_OBJECT
public:
    static inline const QString Application = QStringLiteral("InternetPhone");
    static inline const QString RadioTopic = QStringLiteral("HAM_RADIO_Quorvane");
    static constexpr int PollInterval = 2500;  // ms
    static constexpr int JoinInterval = 60000; // ms
    static constexpr int ReplyTimeout = 500;   // tenths of a second

    InternetPhone(DdeClient& dde, LinkBoxes& boxes, LinkConnections& link, StationState& state,
                  ReceiveList& receive, Settings& settings, Dialogs& dialogs, EventPass& events,
                  const CheckBox& Receive_Mode);

    QTimer GetIP;
    QTimer JoinTimer;
    Button HangBn{QStringLiteral("Han&g Up")};

    // Runs the window's unload steps and ends the program. Must not return in the
    // real program; tests record the call.
    Hook<void()> Program_End{"Program_End"};
    // The Hello wave (index 1) and the tray tip, from their own subsystems.
    Hook<void(int)> Wave_Play{"Wave_Play"};
    Hook<void(const QString&)> Set_Tray_Tip{"Set_Tray_Tip"};

    // One request; the reply lands in txtData. false: Internet Phone did not answer,
    // the operator was told and the program is ending - the caller must stop.
    bool IPhone_Request(const QString& command, const QString& item);
    bool Join_IPhone_Topic();
    void GetIP_Timer();
    void Answer_IPhone();
    void Hang_Up_IPhone();

    // A request has failed and the program is ending: callers stop what they do.
    bool ending() const { return ending_; }

    void startTimers();
    void stopTimers();

private:
    void CurrentIP_Change();

    DdeClient& dde_;
    LinkBoxes& boxes_;
    LinkConnections& link_;
    StationState& state_;
    ReceiveList& receive_;
    Settings& settings_;
    Dialogs& dialogs_;
    EventPass& events_;
    const CheckBox& receiveMode_;
    bool ending_ = false;
};
