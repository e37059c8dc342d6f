#include "ports/RadioRequest.h"

#include "ports/BandPasswords.h"
#include "shell/Blanks.h"
#include "shell/Latin1Upper.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "shell/StationState.h"
#include "shell/StoredNumber.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const QString Prefix = QStringLiteral("SYS:RADIO - ");

double rounded(double value)
{
    return std::nearbyint(value); // the default rounding mode takes a half to the even one
}

// A value's number; one that cannot be read counts as none.
double number(const QString& text)
{
    const double value = Leading_Number(text);
    return std::isnan(value) ? 0.0 : value;
}

// Clamped before the cast, which is undefined for a double outside the target range: 40000 becomes
// 32767.
qint16 toShort(double value)
{
    return qint16(std::clamp(rounded(value), -32768.0, 32767.0));
}
} // namespace

RadioRequest::RadioRequest(Settings& settings, StationState& state, ReceiveList& receive,
                           std::function<void(const QString&)> radio)
    : settings_(settings), state_(state), receive_(receive), radio_(std::move(radio))
{
}

// The MHZ, KHZ and HZ lines add up in whatever order they come: 14, 250 and 500 give 14000000 +
// 250000 + 500 = 14250500.
void RadioRequest::addFrequency(double hertz)
{
    const double sum = rounded(double(Radio_Request.Req_Frequency) + hertz);
    constexpr double low = std::numeric_limits<qint32>::min();
    constexpr double high = std::numeric_limits<qint32>::max();
    // MHZ|3000 is held at 2147483647. The flag then stays set for the rest of the request, so that
    // a later negative part cannot turn the clamped sum into an acceptable frequency.
    if (std::isnan(sum) || sum < low || sum > high) {
        frequencyClamped_ = true;
        Radio_Request.Req_Frequency = std::isnan(sum) || sum > high ? qint32(high) : qint32(low);
        return;
    }
    Radio_Request.Req_Frequency = qint32(sum);
}

void RadioRequest::RAD_Request(const QString& line)
{
    const QString text = Trim_Blanks(Latin1_Upper(line));
    // The position in this array selects the case below, so both must keep the same order. A line
    // with none of these keys is ignored and not counted.
    static const char* const keys[] = {"ACTION|", "MHZ|", "KHZ|", "HZ|", "MODE|", "ACTIVITY|", "PASSWORD|"};
    int which = -1;
    for (int k = 0; k < 7 && which < 0; ++k)
        if (text.startsWith(QLatin1String(keys[k])))
            which = k;
    if (which < 0)
        return;
    // Only the first "|" separates, so the value itself may contain more of them.
    const QString value = text.mid(text.indexOf(QLatin1Char('|')) + 1);
    if (state_.Radio_Request_Count <= 0) {
        // A new request: its frequency starts from nothing.
        Radio_Request.Req_Frequency = 0;
        frequencyClamped_ = false;
    }
    switch (which) {
    case 0:
        Radio_Request.Req_Action = toShort(number(value));
        break;
    case 1:
        addFrequency(number(value) * 1000000.0);
        break;
    case 2:
        addFrequency(number(value) * 1000.0);
        break;
    case 3:
        addFrequency(number(value));
        break;
    case 4: {
        static const char* const modes[] = {"AM", "FM", "LSB", "USB", "CW"};
        // MODE|3 gives USB, and 2.5 rounds to 2, LSB. A number outside 0 to 4 leaves Req_Mode as
        // it was, but the line still counts towards the seven.
        const double mode = rounded(number(value));
        if (mode >= 0 && mode <= 4)
            Radio_Request.Req_Mode = QLatin1String(modes[int(mode)]);
        break;
    }
    case 5: {
        const double activity = rounded(number(value));
        if (activity == 0 || activity == 1)
            Radio_Request.Req_Activity = activity == 0 ? QStringLiteral("RX") : QStringLiteral("TX");
        break;
    }
    default:
        // The value "CA^" becomes the section name "20M", each character shifted down by 17.
        Radio_Request.Req_Band = BandPasswords::Decode_Password(value);
        break;
    }
    ++state_.Radio_Request_Count;
    if (state_.Radio_Request_Count != 7)
        return;
    Carry_Out();
    state_.Radio_Request_Count = 0;
}

void RadioRequest::info(const QString& text)
{
    if (Send_Link_Message)
        Send_Link_Message(text);
}

void RadioRequest::Carry_Out()
{
    const Radio_Request_Rec& r = Radio_Request;
    const QString& file = state_.Radio_INI_File;
    const QString low = settings_.Read_INI(file, r.Req_Band, QStringLiteral("Low"), QStringLiteral("0"));
    const QString high = settings_.Read_INI(file, r.Req_Band, QStringLiteral("High"), QStringLiteral("0"));
    const QString rxtx =
        settings_.Read_INI(file, r.Req_Band, QStringLiteral("RXTX"), QStringLiteral("UNKNOWN"));
    const QString mode =
        settings_.Read_INI(file, r.Req_Band, QStringLiteral("MODE"), QStringLiteral("UNKNOWN"));

    QString action;
    QStringList commands; // frequency, mode, activity: set only when the request is carried out
    if (mode == QLatin1String("UNKNOWN")) {
        info(QStringLiteral("INFO:Invalid Band Password for RADIO Operation."));
    } else if (r.Req_Action == 0) {
        action = QStringLiteral("COMMANDS TO TURN OFF RADIO");
    } else {
        action = QStringLiteral("COMMANDS TO TURN ON RADIO");
        const double frequency = r.Req_Frequency;
        if (frequencyClamped_ || frequency < rounded(number(low)) || frequency > rounded(number(high))) {
            info(QStringLiteral("INFO:Invalid Frequency for RADIO Operation."));
        } else if (!mode.contains(r.Req_Mode)) {
            info(QStringLiteral("INFO:Invalid Mode for RADIO Operation."));
        } else if (r.Req_Activity == QLatin1String("TX") && !rxtx.contains(QLatin1String("TX"))) {
            info(QStringLiteral("INFO:Invalid Activity for RADIO Operation."));
        } else {
            const QString digits =
                QString::number(qAbs(qint64(r.Req_Frequency))).rightJustified(11, QLatin1Char('0'));
            commands << QStringLiteral("FA") + (r.Req_Frequency < 0 ? QStringLiteral("-") : QString()) +
                            digits + QLatin1Char(';');
            static const QHash<QString, QString> modeCommands = {
                {QStringLiteral("AM"), QStringLiteral("MD5;")},
                {QStringLiteral("FM"), QStringLiteral("MD4;")},
                {QStringLiteral("LSB"), QStringLiteral("MD1;")},
                {QStringLiteral("USB"), QStringLiteral("MD2;")},
                {QStringLiteral("CW"), QStringLiteral("MD3;")}};
            commands << modeCommands.value(r.Req_Mode);
            commands << (r.Req_Activity == QLatin1String("TX") ? QStringLiteral("TX;")
                                                               : QStringLiteral("RX;"));
        }
    }
    commands << action;
    for (const QString& command : commands)
        receive_.Show_Receive(Prefix + command);
    for (const QString& command : commands)
        if (radio_)
            radio_(command);
}
