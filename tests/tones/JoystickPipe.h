#pragma once

#include "support/TempFolder.h"

#include <QString>

#include <cstdint>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe that stands in for the joystick device: the test writes js_event
// records into it as the driver would. The test holds the writing end open from the
// start, so the joystick's reader sees the device until closeDevice().
class JoystickPipe {
public:
    JoystickPipe()
    {
        if (::mkfifo(path.toLocal8Bit().constData(), 0600) == 0)
            plugIn();
    }
    ~JoystickPipe() { closeDevice(); }
    JoystickPipe(const JoystickPipe&) = delete;
    JoystickPipe& operator=(const JoystickPipe&) = delete;

    bool ready() const { return fd_ >= 0; }
    // Buttons as the joystick numbers them (from 1); the driver counts from 0.
    void press(int button) { record(JS_EVENT_BUTTON, button - 1, 1); }
    void release(int button) { record(JS_EVENT_BUTTON, button - 1, 0); }
    void record(int type, int number, int value)
    {
        js_event e{};
        e.time = 0;
        e.value = std::int16_t(value);
        e.type = std::uint8_t(type);
        e.number = std::uint8_t(number);
        writeBytes(reinterpret_cast<const char*>(&e), sizeof(e));
    }
    void writeBytes(const char* bytes, std::size_t size)
    {
        if (fd_ >= 0) {
            [[maybe_unused]] const auto n = ::write(fd_, bytes, size);
        }
    }
    // The device goes away: the last writer closes.
    void closeDevice()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    // The device is back: a writer holds the pipe open again.
    void plugIn()
    {
        if (fd_ < 0)
            fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }

    TempFolder folder;
    const QString path = folder.file(QStringLiteral("js0"));

private:
    int fd_ = -1;
};
