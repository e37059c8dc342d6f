/*
 * Runs a table of texts in the order baud, parity, data bits, stop bits through
 * SerialSettings::parse and checks that each gives either all four values or no result.
 */
#include "platform/serial/SerialSettings.h"

#include <gtest/gtest.h>

namespace {

// Parity letters may be in either case and blanks around the fields are ignored. 99999999999 does
// not fit a qint32, whose largest value is 2147483647, and a comma at the end adds a fifth, empty
// field; both texts are refused.
TEST(SerialSettingsText, isTakenOrRefusedWhole)
{
    const struct {
        const char* text;
        bool taken;
        qint32 baud;
        QSerialPort::Parity parity;
        QSerialPort::DataBits bits;
        QSerialPort::StopBits stop;
    } cases[] = {
        {"9600,N,8,1", true, 9600, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
        {"9600,n,8,1", true, 9600, QSerialPort::NoParity, QSerialPort::Data8, QSerialPort::OneStop},
        {"2400,E,7,2", true, 2400, QSerialPort::EvenParity, QSerialPort::Data7, QSerialPort::TwoStop},
        {" 19200 , o , 5 , 1.5 ", true, 19200, QSerialPort::OddParity, QSerialPort::Data5,
         QSerialPort::OneAndHalfStop},
        {"9600,8,1", false, 0, {}, {}, {}},
        {"9600,X,8,1", false, 0, {}, {}, {}},
        {"9600,N,9,1", false, 0, {}, {}, {}},
        {"9600,N,8,3", false, 0, {}, {}, {}},
        {"0,N,8,1", false, 0, {}, {}, {}},
        {"-9600,N,8,1", false, 0, {}, {}, {}},
        {"x,N,8,1", false, 0, {}, {}, {}},
        {"99999999999,N,8,1", false, 0, {}, {}, {}},
        {"9600,N,8,1,", false, 0, {}, {}, {}},
        {"", false, 0, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = SerialSettings::parse(QLatin1String(c.text));
        // Must be an ASSERT: the comparisons below dereference the optional, which is invalid when
        // it is empty.
        ASSERT_EQ(parsed.has_value(), c.taken);
        // The remaining columns of a refused row are only fillers and are not compared.
        if (!c.taken)
            continue;
        EXPECT_EQ(parsed->baud, c.baud);
        EXPECT_EQ(parsed->parity, c.parity);
        EXPECT_EQ(parsed->dataBits, c.bits);
        EXPECT_EQ(parsed->stopBits, c.stop);
    }
}

} // namespace
