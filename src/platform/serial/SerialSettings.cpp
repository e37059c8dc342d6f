/*
 * Turns a comma-separated settings text into typed port settings, or into nothing when a field
 * does not fit. The four fields are checked in order into a local SerialSettings, which is
 * returned only after the last one has passed, so a caller never sees a half-filled result.
 */
#include "platform/serial/SerialSettings.h"

#include <QStringList>

namespace {
constexpr qint64 MaxBaud = 4000000;

// Accepts only the characters 0 to 9, so a sign, an inner blank or a digit of another script
// fails, and so does an empty text.
bool digitsOnly(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

std::optional<SerialSettings> SerialSettings::parse(const QString& text)
{
    // Empty fields are kept: "9600,N,8," still gives four, and the empty stop field is refused
    // further down.
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4)
        return std::nullopt;
    const QString speed = fields.at(0).trimmed();
    const QString parity = fields.at(1).trimmed().toUpper();
    const QString bits = fields.at(2).trimmed();
    const QString stop = fields.at(3).trimmed();

    SerialSettings s;
    // At most nine digits, so the value is at most 999999999 and neither conversion below can
    // overflow. Leading zeros count: "000009600" passes as 9600, one more zero is refused.
    if (!digitsOnly(speed) || speed.size() > 9)
        return std::nullopt;
    const qint64 baud = speed.toLongLong();
    if (baud <= 0 || baud > MaxBaud)
        return std::nullopt;
    s.baud = qint32(baud);

    if (parity == QLatin1String("N"))
        s.parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("O"))
        s.parity = QSerialPort::OddParity;
    else if (parity == QLatin1String("E"))
        s.parity = QSerialPort::EvenParity;
    else if (parity == QLatin1String("M"))
        s.parity = QSerialPort::MarkParity;
    else if (parity == QLatin1String("S"))
        s.parity = QSerialPort::SpaceParity;
    else
        return std::nullopt;

    if (bits == QLatin1String("5"))
        s.dataBits = QSerialPort::Data5;
    else if (bits == QLatin1String("6"))
        s.dataBits = QSerialPort::Data6;
    else if (bits == QLatin1String("7"))
        s.dataBits = QSerialPort::Data7;
    else if (bits == QLatin1String("8"))
        s.dataBits = QSerialPort::Data8;
    else
        return std::nullopt;

    if (stop == QLatin1String("1"))
        s.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        s.stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;
    return s;
}
