#include "ports/Ports.h"

#include "shell/ReceiveList.h"
#include "shell/StationState.h"

Ports::Ports(Settings& settings, StationState& state, ReceiveList& receive, CheckBox& TNC_View,
             Dialogs& dialogs, EventPass& events)
    : TNC(
          settings, [] { return TncFile; }, QStringLiteral("TNC"), TNC_Com, &TNC_View),
      RAD(
          settings, [&state] { return state.Radio_INI_File; }, QStringLiteral("RADIO"), RAD_Com, nullptr),
      TNC_Path(TNC_Com, QStringLiteral("TNC"), receive,
               [this](const QString& line) { Send_Link_Message(QStringLiteral("PKT:") + line); }),
      RAD_Path(RAD_Com, QStringLiteral("RADIO"), receive,
               [&receive](const QString& line) { receive.Show_Receive(QStringLiteral("RADIO:") + line); }),
      Freq(settings, state, dialogs, events, receive), Request(settings, state, receive,
                                                               [this](const QString& text) {
                                                                   RAD_Text = text;
                                                                   RAD_Send();
                                                               }),
      Passwords(settings, state), receive_(receive)
{
    Request.Send_Link_Message = [this](const QString& text) { Send_Link_Message(text); };
    connect(&TNC_Com, &SerialPort::vanished, this,
            [this](const QString& reason) { Device_Gone(TNC, QStringLiteral("TNC"), reason); });
    connect(&RAD_Com, &SerialPort::vanished, this,
            [this](const QString& reason) { Device_Gone(RAD, QStringLiteral("RADIO"), reason); });
}

void Ports::setBeep(const std::function<void()>& beep)
{
    TNC_Path.Beep = beep;
    RAD_Path.Beep = beep;
}

void Ports::TNC_Send()
{
    if (!TNC_Com.portOpen())
        return;
    // Whatever follows the Ctrl-C is dropped, and TNC_Text keeps the replaced text after the send.
    if (TNC_Text.startsWith(CtrlC))
        TNC_Text = QString(CtrlC) + QLatin1Char('D');
    TNC_Path.Send(TNC_Text);
}

void Ports::RAD_Send()
{
    RAD_Path.Send(RAD_Text);
}

void Ports::startTimers()
{
    TNC_Path.Timer.start();
    RAD_Path.Timer.start();
}

void Ports::Close_Ports()
{
    TNC_Path.Timer.stop();
    RAD_Path.Timer.stop();
    TNC_Com.setPortOpen(false);
    RAD_Com.setPortOpen(false);
}

// The port has closed itself; the device counts as not available, and its box says so
// for this run. The stored ENABLED stays, so a device back after a brief drop is opened
// again at the next start-up, as a port that could not be opened is.
void Ports::Device_Gone(SerialPanel& panel, const QString& name, const QString& reason)
{
    receive_.Show_Receive(
        QStringLiteral("SYS:%1 port closed, the device is gone (%2); the next start-up tries it again")
            .arg(name, reason));
    panel.clearForThisRun();
}
