#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class ReceiveList;
class SerialPort;

// The data path of one serial device: input drained from the port into Buffer and cut
// into lines at CR (LF counts as a blank; each line and the unfinished rest lose their
// blanks at both ends), each line handed to the line sink; text written to the device
// followed by CR; the port's communication events shown in the receive list. Every
// operation does nothing while the port is closed.
//
// The unfinished line is bounded: past MaxBuffer characters the oldest are dropped and
// one "SYS:" notice says so (again only after a line has been cut). The poll timer runs
// Receive every PollInterval ms once started.
class SerialDevice : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxBuffer = 8192;
    static constexpr int PollInterval = 1000;

    // name: "TNC" or "RADIO", the device's word in its notices. lineSink gets each
    // line cut from the input. None of the references is owned.
    SerialDevice(SerialPort& com, QString name, ReceiveList& receive,
                 std::function<void(const QString&)> lineSink);

    QString Buffer;
    QTimer Timer;
    // The platform's beep, sounded before each line-error notice.
    std::function<void()> Beep;

    void Receive();
    void Cut_Lines();
    // Writes text, then CR, one character at a time; a line that does not fit in the
    // port's transmit buffer with its CR is refused whole (the port's TxFull event).
    void Send(const QString& text);
    // The port's event: the receive event reads first; then the event's text, if any.
    void OnComm();
    void Show_Comm_Event(int commEvent);

    // The text shown for a communication event; an empty text for one shown not at all.
    struct EventText {
        bool error;
        const char* text;
    };
    static const EventText* eventText(int commEvent);

private:
    void bound();

    SerialPort& com_;
    QString name_;
    ReceiveList& receive_;
    std::function<void(const QString&)> lineSink_;
    bool overflowNoticed_ = false;
};
