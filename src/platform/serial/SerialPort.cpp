/*
 * Keeps the port's properties and applies them to a QSerialPort in open(). From then on control
 * arrives by signals: from the port for received bytes and errors, and from a timer that compares
 * the modem lines with the last reading. Events leave through raise(), which emits onComm(), and
 * the loss of the device through vanished(). Handlers may close or reopen the port inside these
 * emits, so code after an emit must look at the state again.
 */
#include "platform/serial/SerialPort.h"

#include <QFileInfo>
#include <QMetaObject>

#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>

// settings_ is built from settingsText_, so that member has to be declared first, and its default
// text must be one that parse() accepts.
SerialPort::SerialPort(QObject* parent) : QObject(parent), settings_(*SerialSettings::parse(settingsText_))
{
    port_.setReadBufferSize(MaxInBuffer);
    modemPoll_.setInterval(ModemPollMs);
    connect(&modemPoll_, &QTimer::timeout, this, &SerialPort::pollModemLines);
    connect(&port_, &QSerialPort::readyRead, this, &SerialPort::readyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialPort::failed);
    connect(&port_, &QSerialPort::bytesWritten, this, [this] { txFullRaised_ = false; });
}

SerialPort::~SerialPort()
{
    close();
}

bool SerialPort::setCommPort(int port)
{
    if (port < 1 || port > 4 || portOpen())
        return false;
    commPort_ = port;
    return true;
}

QString SerialPort::devicePath(int port)
{
    const QString named = qEnvironmentVariable(QStringLiteral("COM%1").arg(port).toLatin1().constData());
    if (!named.isEmpty())
        return named;
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

bool SerialPort::setSettings(const QString& text)
{
    const auto parsed = SerialSettings::parse(text);
    if (!parsed)
        return false;
    settingsText_ = text;
    settings_ = *parsed;
    return true;
}

bool SerialPort::setHandshaking(int mode)
{
    if (mode < 0 || mode > 3)
        return false;
    handshaking_ = mode;
    return true;
}

bool SerialPort::portOpen() const
{
    return port_.isOpen();
}

bool SerialPort::setPortOpen(bool on)
{
    if (!on) {
        close();
        return true;
    }
    // An open port is left as it is, so changed settings wait for a close and a new opening.
    if (portOpen())
        return true;
    return open();
}

bool SerialPort::open()
{
    error_.clear();
    openedPath_ = devicePath(commPort_);
    port_.setPortName(openedPath_);
    port_.setBaudRate(settings_.baud);
    port_.setParity(settings_.parity);
    port_.setDataBits(settings_.dataBits);
    port_.setStopBits(settings_.stopBits);
    port_.setFlowControl(handshaking_ == 1   ? QSerialPort::SoftwareControl
                         : handshaking_ == 0 ? QSerialPort::NoFlowControl
                                             : QSerialPort::HardwareControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        error_ = port_.errorString();
        port_.clearError();
        port_.close();
        return false;
    }
    // Another program that holds the device by an flock keeps it; so does this one.
    if (::flock(int(port_.handle()), LOCK_EX | LOCK_NB) != 0) {
        error_ = QStringLiteral("the device is in use");
        close();
        return false;
    }
    if (!applyHandshaking()) {
        error_ = QStringLiteral("the device refuses the handshaking");
        close();
        return false;
    }
    txFullRaised_ = false;
    // At -1 the first poll only records the lines and raises nothing; the timer starts only if
    // that reading worked.
    modemLines_ = -1;
    pollModemLines();
    if (modemLines_ >= 0)
        modemPoll_.start();
    return true;
}

// Both kinds of handshaking at once are more than QSerialPort offers: Xon/Xoff is
// added to the termios of the open device.
bool SerialPort::applyHandshaking()
{
    if (handshaking_ != 3)
        return true;
    termios t{};
    const int fd = int(port_.handle());
    if (::tcgetattr(fd, &t) != 0)
        return false;
    t.c_iflag |= IXON | IXOFF;
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

// Can be called in any state and leaves error_ alone, so open() can set its reason first and then
// close.
void SerialPort::close()
{
    modemPoll_.stop();
    modemLines_ = -1;
    if (port_.isOpen())
        port_.close();
    port_.clearError();
}

int SerialPort::inBufferCount() const
{
    return portOpen() ? int(port_.bytesAvailable()) : 0;
}

QString SerialPort::input()
{
    if (!portOpen())
        return QString();
    return QString::fromLatin1(port_.readAll());
}

bool SerialPort::outputFits(qint64 characters)
{
    if (!portOpen())
        return false;
    // With 65000 bytes waiting, 536 more fit and 537 do not.
    if (port_.bytesToWrite() + characters <= MaxOutBuffer)
        return true;
    // One event stands for all refusals until bytesWritten resets the flag. It is queued so that
    // the caller of output() is not re-entered, and the port may have closed by the time it runs.
    if (!txFullRaised_) {
        txFullRaised_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (portOpen())
                    raise(TxFull);
            },
            Qt::QueuedConnection);
    }
    return false;
}

void SerialPort::output(const QString& text)
{
    // A text goes out whole or not at all. Latin-1 makes one byte of each QChar, so size() is the
    // byte count.
    if (!portOpen() || text.isEmpty() || !outputFits(text.size()))
        return;
    port_.write(text.toLatin1());
}

void SerialPort::raise(int event)
{
    commEvent_ = event;
    Q_EMIT onComm();
}

void SerialPort::readyRead()
{
    // With a threshold of 10, 6 waiting bytes raise nothing; 5 more raise an event, as unread
    // bytes keep counting.
    if (rThreshold_ > 0 && port_.bytesAvailable() >= rThreshold_)
        raise(EvReceive);
}

void SerialPort::failed(QSerialPort::SerialPortError error)
{
    // open() reports its own failures, and clearError() emits this signal with NoError; both end
    // here.
    if (!port_.isOpen() || error == QSerialPort::NoError)
        return;
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError &&
        error != QSerialPort::WriteError) {
        port_.clearError();
        return;
    }
    // Closing at once stops the notifiers of a dead device from firing again.
    const QString reason = goneReason(error);
    // goneReason() polls the open handle, so it has to run before this. The signal comes last so
    // that a handler finds the port closed and can open it again.
    close();
    Q_EMIT vanished(reason);
}

// Why an open device failed: its node is gone (unplugged), the line was hung up, or,
// failing both, the platform's own text.
QString SerialPort::goneReason(QSerialPort::SerialPortError error) const
{
    if (!QFileInfo::exists(openedPath_))
        return QStringLiteral("device vanished");
    pollfd p{int(port_.handle()), POLLIN | POLLOUT, 0};
    if (error == QSerialPort::ResourceError || (::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP)))
        return QStringLiteral("hang-up");
    return port_.errorString();
}

void SerialPort::pollModemLines()
{
    int lines = 0;
    if (!port_.isOpen() || ::ioctl(int(port_.handle()), TIOCMGET, &lines) != 0) {
        // A device without modem lines (a pseudo-terminal) reports none.
        modemLines_ = -1;
        modemPoll_.stop();
        return;
    }
    const int before = modemLines_;
    modemLines_ = lines;
    if (before < 0)
        return;
    // XOR leaves the lines that differ, in either direction: with CTS and DSR on before and only
    // DSR now, CTS remains and EvCts is raised.
    const int changed = before ^ lines;
    const std::pair<int, int> events[] = {{TIOCM_CTS, EvCts}, {TIOCM_DSR, EvDsr}, {TIOCM_CD, EvCd}};
    for (auto [line, event] : events) {
        if (changed & line) {
            raise(event);
            if (!port_.isOpen() || modemLines_ != lines)
                return; // a handler closed or reopened the port
        }
    }
    // A ring counts only when the line comes on, not when it drops.
    if ((changed & TIOCM_RI) && (lines & TIOCM_RI))
        raise(EvRing);
}
