#pragma once

#include "platform/core/Hook.h"
#include "platform/serial/SerialPort.h"
#include "ports/BandPasswords.h"
#include "ports/BandTable.h"
#include "ports/RadioRequest.h"
#include "ports/SerialDevice.h"
#include "ports/SerialPanel.h"

#include <QObject>
#include <QString>

#include <functional>

class CheckBox;
class Dialogs;
class EventPass;
class ReceiveList;
class Settings;
struct StationState;

// The station's two serial devices, the TNC and the radio: their ports, settings
// panels, data paths and polls, and the radio's band table, remote requests and band
// passwords. Other subsystems reach the
// devices only by setting TNC_Text or RAD_Text and calling TNC_Send or RAD_Send, and
// ask whether a device is available by its port (TNC_Com.portOpen(), RAD_Com.portOpen()).
// Handlers here may run nested inside other modules' waits.
class Ports : public QObject {
    Q_OBJECT
public:
    static inline const QString TncFile = QStringLiteral("TNC.INI");
    static constexpr QChar CtrlC = QChar(3);

    // TNC_View: the "View All traffic in receive area" box, stored by the TNC panel.
    // None of the references is owned.
    Ports(Settings& settings, StationState& state, ReceiveList& receive, CheckBox& TNC_View, Dialogs& dialogs,
          EventPass& events);

    SerialPort TNC_Com;
    SerialPort RAD_Com;
    SerialPanel TNC;
    SerialPanel RAD;
    SerialDevice TNC_Path;
    SerialDevice RAD_Path;
    BandTable Freq;
    RadioRequest Request;
    BandPasswords Passwords;

    // What the next TNC_Send / RAD_Send writes; kept after the send.
    QString TNC_Text;
    QString RAD_Text;

    // The link's Send_Link_Message, for the TNC's lines ("PKT:") and the requests' answers.
    Hook<void(const QString&)> Send_Link_Message{"Send_Link_Message"};
    // The platform's beep.
    void setBeep(const std::function<void()>& beep);

    // Start-up, in this order.
    void TNC_Load() { TNC.Load(); }
    void RAD_Load() { RAD.Load(); }
    void TNC_Open() { TNC.Open(); }
    void RAD_Open() { RAD.Open(); }

    void TNC_Receive() { TNC_Path.Receive(); }
    void RAD_Receive() { RAD_Path.Receive(); }
    // A text that begins with Ctrl-C goes out as the TNC's break: Ctrl-C, "D", CR.
    void TNC_Send();
    void RAD_Send();

    void Load_Freq_List() { Freq.Load_Freq_List(); }
    void RAD_Request(const QString& line) { Request.RAD_Request(line); }

    void startTimers();
    // Unload: the polls stop and both ports close.
    void Close_Ports();

private:
    void Device_Gone(SerialPanel& panel, const QString& name, const QString& reason);

    ReceiveList& receive_;
};
