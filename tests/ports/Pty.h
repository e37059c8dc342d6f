#pragma once

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal standing in for a serial device: the station opens the device
// side (name()); the test speaks through the other end.
class Pty {
public:
    Pty()
    {
        termios raw{};
        cfmakeraw(&raw);
        if (::openpty(&master_, &device_, nullptr, &raw, nullptr) != 0)
            return;
        name_ = QString::fromLocal8Bit(::ttyname(device_));
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~Pty()
    {
        closeOtherEnd();
        if (device_ >= 0)
            ::close(device_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool ok() const { return !name_.isEmpty(); }
    const QString& name() const { return name_; }
    // The test's own descriptor of the device side (for termios and locks).
    int device() const { return device_; }

    void send(const QByteArray& bytes) const
    {
        [[maybe_unused]] auto n = ::write(master_, bytes.data(), bytes.size());
    }
    // Everything the station has written so far.
    QByteArray received() const
    {
        QByteArray all;
        char buffer[4096];
        for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;)
            all.append(buffer, n);
        return all;
    }
    termios attributes() const
    {
        termios t{};
        ::tcgetattr(device_, &t);
        return t;
    }
    // Hangs the line up for everyone who holds the device side (needs CAP_SYS_ADMIN);
    // the device itself stays. false when the system refuses.
    bool hangUp() const { return ::ioctl(device_, TIOCVHANGUP) == 0; }
    void closeOtherEnd()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    int device_ = -1;
    QString name_;
};
