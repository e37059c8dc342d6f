#pragma once

#include <QSerialPort>
#include <QString>

#include <optional>

// The settings text of a serial port: speed, parity letter, data bits, stop bits,
// separated by commas ("9600,N,8,1"). Parity is one of N, O, E, M, S in either case;
// data bits 5 to 8; stop bits 1, 1.5 or 2; the speed a whole number of bits per second
// above 0. Blanks around a field are allowed. Any other text is refused.
struct SerialSettings {
    qint32 baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    static std::optional<SerialSettings> parse(const QString& text);
};
