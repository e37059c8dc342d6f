#pragma once

#include "platform/core/CheckBox.h"
#include "platform/core/OptionGroup.h"
#include "platform/ini/IniControl.h"
#include "ports/Ports.h"
#include "ports/Pty.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "shell/StationState.h"
#include "support/CountingEventPass.h"
#include "support/FakeClock.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include "support/ShellParts.h"

#include <gtest/gtest.h>

#include <memory>

// Both serial devices of a station in a fresh program folder, with two
// pseudo-terminals as COM1 and COM2; COM3 and COM4 name devices that do not exist.
struct PortsFixture : ::testing::Test, ShellParts {
    Pty com1;
    Pty com2;
    StationState state;
    ScriptedDialogs dialogs;
    CountingEventPass events;
    std::unique_ptr<Ports> ports;
    QStringList linked; // what went to Send_Link_Message
    int beeps = 0;

    void SetUp() override
    {
        ASSERT_TRUE(com1.ok() && com2.ok());
        qputenv("COM1", com1.name().toLocal8Bit());
        qputenv("COM2", com2.name().toLocal8Bit());
        qputenv("COM3", folder.file(QStringLiteral("no-such-tty3")).toLocal8Bit());
        qputenv("COM4", folder.file(QStringLiteral("no-such-tty4")).toLocal8Bit());
        SndTab.setIndex(11);
        ports = std::make_unique<Ports>(settings, state, receive, TNC_View, dialogs, events);
        ports->Send_Link_Message = [this](const QString& text) { linked << text; };
        ports->setBeep([this] { ++beeps; });
    }
    void TearDown() override
    {
        ports.reset();
        for (const char* name : {"COM1", "COM2", "COM3", "COM4"})
            qunsetenv(name);
    }

    // Stores a device's section ("TNC" in TNC.INI, "RADIO" in Radio.INI).
    void store(const QString& file, const QByteArray& section, const QByteArray& lines)
    {
        folder.write(file, "[" + section + "]\r\n" + lines);
    }
    QString value(const QString& file, const QString& section, const QString& key)
    {
        return settings.Read_INI(file, section, key, QStringLiteral("<none>"));
    }
    QStringList rcv() const { return receive.Rcv.items(); }

    // Reads the device until the condition holds, as the poll would.
    [[nodiscard]] bool receiveUntil(SerialDevice& device, const std::function<bool()>& condition)
    {
        return waitFor([&] {
            device.Receive();
            return condition();
        });
    }
    // Waits for the given bytes on the other end of a pty.
    [[nodiscard]] static QByteArray readUntil(const Pty& pty, int size)
    {
        QByteArray got;
        // The caller compares the bytes it got: fewer is its failure to report.
        (void)waitFor([&] {
            got += pty.received();
            return got.size() >= size;
        });
        return got;
    }
};
