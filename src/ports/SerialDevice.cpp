#include "ports/SerialDevice.h"

#include "platform/serial/SerialPort.h"
#include "shell/Blanks.h"
#include "shell/ReceiveList.h"

#include <QStringList>

#include <map>

SerialDevice::SerialDevice(SerialPort& com, QString name, ReceiveList& receive,
                           std::function<void(const QString&)> lineSink)
    : com_(com), name_(std::move(name)), receive_(receive), lineSink_(std::move(lineSink))
{
    Timer.setInterval(PollInterval);
    connect(&Timer, &QTimer::timeout, this, &SerialDevice::Receive);
    connect(&com_, &SerialPort::onComm, this, &SerialDevice::OnComm);
}

void SerialDevice::Receive()
{
    if (!com_.portOpen())
        return;
    while (com_.inBufferCount() > 0) {
        const QString chunk = com_.input();
        // Without this an empty read under a positive count would keep the loop spinning.
        if (chunk.isEmpty())
            break;
        Buffer += chunk;
    }
    if (!Buffer.isEmpty())
        Cut_Lines();
    // Runs after the cutting, so that complete lines go out at full length and the limit falls on
    // the unfinished rest.
    bound();
}

void SerialDevice::Cut_Lines()
{
    Buffer.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // One pass over the buffer: each line is the text up to the next CR, without its
    // blanks; the rest after the last CR, without its blanks, stays.
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype cr = Buffer.indexOf(QLatin1Char('\r')); cr >= 0;
         cr = Buffer.indexOf(QLatin1Char('\r'), from)) {
        lines << Trim_Blanks(Buffer.mid(from, cr - from));
        from = cr + 1;
    }
    if (lines.isEmpty())
        return;
    Buffer = Trim_Blanks(Buffer.mid(from));
    overflowNoticed_ = false;
    // The buffer is settled before any line goes out: a sink may let events run.
    for (const QString& line : lines)
        lineSink_(line);
}

void SerialDevice::bound()
{
    if (Buffer.size() <= MaxBuffer)
        return;
    Buffer.remove(0, Buffer.size() - MaxBuffer);
    // One notice per line, though later calls may drop more of it.
    if (overflowNoticed_)
        return;
    overflowNoticed_ = true;
    receive_.Show_Receive(QStringLiteral("SYS:%1 line longer than %2 characters: its start was dropped")
                              .arg(name_)
                              .arg(MaxBuffer));
}

void SerialDevice::Send(const QString& text)
{
    // A line goes out whole or not at all: a part of it, or two lines run together
    // for want of their CR, would be a command nobody sent.
    if (!com_.portOpen() || !com_.outputFits(text.size() + 1))
        return;
    for (QChar c : text)
        com_.output(QString(c));
    com_.output(QStringLiteral("\r"));
}

// The table is static, so the returned pointer stays valid; a code not listed gives null and is
// not shown.
const SerialDevice::EventText* SerialDevice::eventText(int commEvent)
{
    static const std::map<int, EventText> table = {
        {1, {false, "Send event."}},
        {2, {false, "Receive event."}},
        {3, {false, "Change in clear-to-send line."}},
        {4, {false, "Change in data-set ready line."}},
        {5, {false, "Change in carrier detect line."}},
        {6, {false, "Ring detect."}},
        {7, {false, "End of file."}},
        {1001, {true, "Break signal received."}},
        {1002, {true, "Clear-to-send timeout."}},
        {1003, {true, "Data-set ready timeout."}},
        {1004, {true, "Framing error."}},
        {1006, {true, "Port overrun."}},
        {1007, {true, "Carrier detect timeout."}},
        {1008, {true, "Receive buffer overflow."}},
        {1009, {true, "Parity error."}},
        {1010, {true, "Transmit buffer full."}},
    };
    const auto it = table.find(commEvent);
    return it == table.end() ? nullptr : &it->second;
}

void SerialDevice::OnComm()
{
    // Read before Receive, whose sink may let events run and the port's code change.
    const int event = com_.commEvent();
    if (event == SerialPort::EvReceive)
        Receive();
    Show_Comm_Event(event);
}

void SerialDevice::Show_Comm_Event(int commEvent)
{
    const EventText* shown = eventText(commEvent);
    if (!shown)
        return;
    // Code 1004 on the TNC beeps and shows "SYS:TNC Error=Framing error."
    if (shown->error) {
        if (Beep)
            Beep();
        receive_.Show_Receive(QStringLiteral("SYS:%1 Error=%2").arg(name_, QLatin1String(shown->text)));
    } else {
        receive_.Show_Receive(QStringLiteral("SYS:%1 Status=%2").arg(name_, QLatin1String(shown->text)));
    }
}
