/*
 * Reads button events from a joystick device without blocking. setEnabled() opens the device and
 * ties a socket notifier to it; the event loop then calls readEvents(), which cuts the bytes into
 * js_event records and hands them to deliver() for the signals. fd_ is the shared state: -1 means
 * disabled, and because a signal handler can change it, the read loops test it again after each
 * record.
 */
#include "platform/joystick/Joystick.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
constexpr int RecordSize = int(sizeof(js_event));

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The driver's name of an open device, or nothing when it gives none (not a joystick).
QString driverName(int fd)
{
    // The ioctl gets one byte less than the buffer holds, so the zero at the end stays and the
    // name is always terminated.
    char name[128] = {};
    if (::ioctl(fd, JSIOCGNAME(sizeof(name) - 1), name) < 0)
        return {};
    return QString::fromLocal8Bit(name).trimmed();
}
} // namespace

Joystick::Joystick(QString device, QObject* parent) : QObject(parent), device_(std::move(device)) {}

Joystick::~Joystick()
{
    close();
}

QString Joystick::defaultDevice()
{
    const QString named = qEnvironmentVariable("JOYSTICK");
    return named.isEmpty() ? QStringLiteral("/dev/input/js0") : named;
}

void Joystick::setEnabled(bool on)
{
    // Enabling twice must not open a second descriptor over the first.
    if (on == enabled())
        return;
    if (!on) {
        close();
        return;
    }
    const QByteArray path = device_.toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        openError_ = errnoText(errno);
        return;
    }
    fd_ = fd;
    openError_.clear();
    name_ = driverName(fd_);
    partial_.clear();
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &Joystick::readEvents);
}

QString Joystick::productName() const
{
    if (enabled())
        return name_.isEmpty() ? QStringLiteral("Unnamed joystick at ") + device_ : name_;
    // While disabled, the device is opened just for this question and closed again; fd_ and name_
    // stay as they are.
    const QByteArray path = device_.toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("No joystick at ") + device_ + QStringLiteral(" (") + errnoText(errno) +
               QLatin1Char(')');
    QString name = driverName(fd);
    ::close(fd);
    return name.isEmpty() ? QStringLiteral("Unnamed joystick at ") + device_ : name;
}

void Joystick::close()
{
    // The notifier goes first, so that it never watches a closed descriptor, whose number the
    // system may hand out again.
    if (notifier_) {
        // The notifier may be the one whose activation is running now.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    partial_.clear();
}

void Joystick::readEvents()
{
    // Everything that is there now, record by record; a handler may disable the
    // joystick meanwhile, which ends the reading.
    while (fd_ >= 0) {
        char buffer[64 * RecordSize];
        const ssize_t n = ::read(fd_, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            // The text is made before close(), which can overwrite errno; lost() comes after it,
            // so its handlers already find the joystick disabled.
            const QString reason = n == 0 ? QStringLiteral("the device was closed") : errnoText(errno);
            close();
            Q_EMIT lost(reason);
            return;
        }
        partial_.append(buffer, n);
        qsizetype used = 0;
        // A record cut short by the end of a read stays in partial_ until the next one: of 20
        // bytes, two records of 8 are delivered and 4 bytes wait.
        while (fd_ >= 0 && partial_.size() - used >= RecordSize) {
            // A copy, because a handler that disables the joystick clears partial_ while the
            // record is in use.
            const QByteArray record = partial_.mid(used, RecordSize);
            used += RecordSize;
            deliver(record);
        }
        if (fd_ >= 0)
            partial_.remove(0, used);
    }
}

void Joystick::deliver(const QByteArray& record)
{
    js_event event{};
    // Copied rather than cast, as the bytes of the array need not be aligned for a js_event.
    std::memcpy(&event, record.constData(), sizeof(event));
    // The driver's opening state records carry JS_EVENT_INIT: they are no press.
    if (event.type != JS_EVENT_BUTTON)
        return;
    const int button = int(event.number) + 1;
    if (event.value)
        Q_EMIT ButtonDown(button);
    else
        Q_EMIT ButtonUp(button);
}
