#pragma once

#include <QString>

#include <functional>

class ReceiveList;
class Settings;
struct StationState;

// The interpreter of remote radio requests: seven lines "KEY|value" (ACTION, MHZ, KHZ,
// HZ, MODE, ACTIVITY, PASSWORD, in any order and case, a key again counting again),
// one per call. On the seventh counted line the request is checked against its band's
// section of the radio file and turned into Kenwood commands for the radio ("FA" and
// the frequency in 11 digits, "MD" and the mode, "RX;" or "TX;", then the action text),
// or refused with one "INFO:" line to the linked node. The count lives in the station
// state (a new caller address resets it).
//
// Numbers are the number the value begins with, read as stored numbers are (blanks
// skipped, 0 when none), rounded to the nearest whole number, a half to the even one. Each request's
// frequency starts from 0; a frequency beyond the 32-bit range is held at its bound
// and the request is refused as an invalid frequency.
class RadioRequest {
public:
    struct Radio_Request_Rec {
        QString Req_Band;
        qint16 Req_Action = 0;
        qint32 Req_Frequency = 0;
        QString Req_Mode;
        QString Req_Activity;
    };

    // radio: sets RAD_Text and sends it. None of the references is owned.
    RadioRequest(Settings& settings, StationState& state, ReceiveList& receive,
                 std::function<void(const QString&)> radio);

    Radio_Request_Rec Radio_Request;
    // The link's Send_Link_Message, for the "INFO:" answers.
    std::function<void(const QString&)> Send_Link_Message;

    void RAD_Request(const QString& line);

private:
    void Carry_Out();
    void addFrequency(double hertz);
    void info(const QString& text);

    Settings& settings_;
    StationState& state_;
    ReceiveList& receive_;
    std::function<void(const QString&)> radio_;
    bool frequencyClamped_ = false;
};
