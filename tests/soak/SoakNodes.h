#pragma once

#include "app/station/Station.h"
#include "platform/core/Clock.h"
#include "platform/core/QtEventPass.h"
#include "platform/dde/DdeClient.h"
#include "platform/desktop/TextViewer.h"
#include "platform/joystick/Joystick.h"
#include "platform/wave/AlsaWaveSink.h"
#include "platform/wave/WavePlayer.h"
#include "support/FakeClipboard.h"
#include "support/FakeOsVersion.h"
#include "support/FakeTrayShell.h"
#include "support/ScriptedDialogs.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>

// A program of the soak on its own pipes. Its output is read as it comes and only
// its recent part is kept, so a long soak holds no growing buffer.
class Program {
public:
    explicit Program(QProcess::ProcessChannel channel) : channel_(channel)
    {
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] { take(); });
        QObject::connect(&process, &QProcess::readyReadStandardError, [this] { take(); });
    }
    ~Program()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(2000);
    }

    // Waits until the text has appeared since the last mark().
    [[nodiscard]] bool waitSaid(const QByteArray& text, int boundMs = 20000)
    {
        return waitFor(
            [&] {
                take();
                return recent_.contains(text);
            },
            boundMs);
    }
    void mark() { recent_.clear(); }
    void tell(const QByteArray& line) { process.write(line + '\n'); }

    QProcess process;

private:
    void take()
    {
        process.setReadChannel(channel_);
        recent_ += process.readAll();
        process.readAllStandardOutput();
        process.readAllStandardError();
        if (recent_.size() > 1 << 16)
            recent_.remove(0, recent_.size() - (1 << 15));
    }

    QProcess::ProcessChannel channel_;
    QByteArray recent_;
};

// A program folder with a private DDE folder and the stand-in voice program on it.
struct NodeFolder {
    NodeFolder(const QString& path, const QByteArray& settings, const QByteArray& users) : folder(path)
    {
        QDir().mkpath(dde());
        QFile::setPermissions(dde(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        write(QStringLiteral("Quorvane.INI"), settings);
        write(QStringLiteral("Users.INI"), users);
    }
    QString dde() const { return folder + QStringLiteral("/dde"); }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(folder + QLatin1Char('/') + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DDE_DIR"), dde());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUORVN32_ECHO_RECEIVE"), QStringLiteral("1"));
        return env;
    }
    bool startStandin()
    {
        standin.process.setProcessEnvironment(environment());
        standin.process.start(QStringLiteral(IPHONE_STANDIN), {QStringLiteral("--dir"), dde()});
        return standin.waitSaid("ready");
    }

    QString folder;
    Program standin{QProcess::StandardOutput};
};

// The answering node: the station program itself, its receive list echoed on its
// standard error.
struct ProgramNode : NodeFolder {
    using NodeFolder::NodeFolder;
    bool start(const QString& address)
    {
        if (!startStandin())
            return false;
        station.process.setProcessEnvironment(environment());
        station.process.start(QStringLiteral(QUORVN32_BIN),
                              {QStringLiteral("--folder"), folder, QStringLiteral("--address"), address});
        return station.waitSaid("SYS:Quorvane - Version:");
    }
    pid_t pid() const { return pid_t(station.process.processId()); }
    // The caller-gone entries of its action log.
    qsizetype disconnects() const
    {
        QFile log(folder + QStringLiteral("/Log.INI"));
        return log.open(QIODevice::ReadOnly) ? log.readAll().count("=Action:Disconnect\r\n") : 0;
    }
    Program station{QProcess::StandardError};
};

// The calling node: a station inside the soak, whose operator the soak plays. Its
// window's timers are stepped by the soak; waves go to the sound card as the
// machine offers it.
struct OperatorNode : NodeFolder {
    OperatorNode(const QString& path, const QByteArray& settings, const QByteArray& users,
                 const QString& address)
        : NodeFolder(path, settings, users), dde_(dde()), joystick_(path + QStringLiteral("/js0"))
    {
        Station::Options options;
        options.folder = path;
        options.ports.address = address;
        options.startTimers = false;
        station = std::make_unique<Station>(StationPlatform{dialogs_, events_, clock_, dde_, tray_, os_,
                                                            clipboard_, viewer_, joystick_, wave_},
                                            options);
    }
    void type(int box, const QString& text)
    {
        station->textTab.Snd[box].setText(text);
        int key = TextEntry::Enter;
        station->textTab.Snd_KeyPress(box, key);
    }
    // The address poll, run until the caller's address reads as expected.
    [[nodiscard]] bool pollUntil(const QString& address)
    {
        return waitFor([&] {
            station->iphone.GetIP_Timer();
            return station->boxes.CurrentIP.text() == address;
        });
    }

private:
    ScriptedDialogs dialogs_;
    QtEventPass events_;
    SystemClock clock_;
    FakeTrayShell tray_;
    FakeOsVersion os_;
    FakeClipboard clipboard_;
    TextViewer viewer_;
    DdeClient dde_;
    Joystick joystick_;
    AlsaWaveSink sound_;
    WavePlayer wave_{sound_};

public:
    // Last, so that it goes before the platform it runs on.
    std::unique_ptr<Station> station;
};
