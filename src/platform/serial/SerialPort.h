#pragma once

#include "platform/serial/SerialSettings.h"

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

// One serial port of the station, driven by properties and one event, over QtSerialPort.
// - Port numbers 1..4 are the devices /dev/ttyS0..3, unless the environment variable
//   COM1..COM4 names another device (COM2=/dev/ttyUSB0); it is read at each opening.
// - The port number, settings text and handshaking are set while the port is closed
//   and take effect at the next opening. A settings text the port cannot take is
//   refused at once (the old one stays), as is a port number outside 1..4.
// - Opening fails (false, errorString()) for a missing device, a device this or another
//   program holds (the device is opened exclusively: a lock file, TIOCEXCL and an flock
//   on it), or settings the device refuses; the port is then closed.
// - Text is 8-bit both ways (Latin-1). At most MaxInBuffer bytes wait to be read; the
//   rest stays with the device driver until input() makes room. At most MaxOutBuffer
//   bytes wait to be sent: output beyond that is dropped and raises TxFull.
// - onComm() reports a receive event (only with a receive threshold above 0: raised
//   when at least that many bytes wait), changes of the CTS, DSR and carrier-detect
//   lines and a ring (on devices that report their modem lines), and a full transmit
//   buffer. Line errors (break, framing, parity, overrun) are not reported by the
//   platform. commEvent() names the event while onComm() runs.
// - A device that goes away while open (read or write error, hang-up) closes the port
//   and raises vanished() once, with the reason: "device vanished" when its device
//   node is gone (unplugged), "hang-up" when the line was hung up, else the platform's
//   error text; no further event comes from it.
// Every event is delivered on the owning thread from the event loop. Handlers may
// call back into the port, close it and open it again.
class SerialPort : public QObject {
    Q_OBJECT
public:
    enum Event : int {
        EvSend = 1,
        EvReceive = 2,
        EvCts = 3,
        EvDsr = 4,
        EvCd = 5,
        EvRing = 6,
        EvEof = 7,
        TxFull = 1010,
    };
    static constexpr qint64 MaxInBuffer = 64 * 1024;
    static constexpr qint64 MaxOutBuffer = 64 * 1024;
    static constexpr int ModemPollMs = 200;

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    int commPort() const { return commPort_; }
    bool setCommPort(int port);
    // The device that port number stands for now.
    static QString devicePath(int port);

    const QString& settings() const { return settingsText_; }
    bool setSettings(const QString& text);

    // 0 none, 1 Xon/Xoff, 2 RTS/CTS, 3 RTS/CTS and Xon/Xoff.
    int handshaking() const { return handshaking_; }
    bool setHandshaking(int mode);

    // 0: no receive events.
    int rThreshold() const { return rThreshold_; }
    void setRThreshold(int bytes) { rThreshold_ = qMax(0, bytes); }

    bool portOpen() const;
    // true opens (false on failure: the port is closed and errorString() says why);
    // false closes, and always succeeds.
    bool setPortOpen(bool on);
    const QString& errorString() const { return error_; }

    int inBufferCount() const;
    // Every waiting character, taken from the buffer.
    QString input();
    void output(const QString& text);
    // Whether that many more characters fit in the transmit buffer now; when they do
    // not, TxFull is raised as for output beyond the bound. Several outputs that
    // together fit, made without an event pass between them, are all taken.
    bool outputFits(qint64 characters);

    int commEvent() const { return commEvent_; }

Q_SIGNALS:
    void onComm();
    void vanished(const QString& reason);

private:
    bool open();
    void close();
    void raise(int event);
    void readyRead();
    void failed(QSerialPort::SerialPortError error);
    QString goneReason(QSerialPort::SerialPortError error) const;
    void pollModemLines();
    bool applyHandshaking();

    QSerialPort port_;
    QTimer modemPoll_;
    int modemLines_ = -1; // -1: not read yet, or the device has none
    bool txFullRaised_ = false;
    int commPort_ = 1;
    QString settingsText_ = QStringLiteral("9600,n,8,1");
    SerialSettings settings_;
    int handshaking_ = 0;
    int rThreshold_ = 0;
    int commEvent_ = 0;
    QString error_;
    QString openedPath_; // the device of the last opening
};
