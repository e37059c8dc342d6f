#pragma once

#include "support/WaitFor.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

// A virtual X server on a free display with openbox managing its windows, both
// ended with the desktop however the test ends. Windows are listed and closed
// through wmctrl, as a task switcher or a close box would. The screen is 1280x1024
// unless another size ("800x600") is given.
class VirtualDesktop {
public:
    struct Window {
        QString id; // "0x..."
        qint64 pid = 0;
        QString title;
    };

    // The programs the desktop needs that are not installed; empty when all are.
    static QStringList missingPrograms()
    {
        QStringList missing;
        for (const char* program : {"Xvfb", "openbox", "wmctrl"})
            if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
                missing << QLatin1String(program);
        return missing;
    }

    explicit VirtualDesktop(const QString& screen = QStringLiteral("1280x1024"))
    {
        // The server picks a free display itself and names it on standard output.
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), screen + QStringLiteral("x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
        QByteArray said;
        if (!waitFor(
                [&] {
                    said += server_.readAllStandardOutput();
                    return said.contains('\n');
                },
                60000))
            return;
        display_ = QLatin1Char(':') + QString::fromLatin1(said.trimmed());
        // What the manager says goes with the test's output, for a failure's reason.
        manager_.setProcessChannelMode(QProcess::ForwardedChannels);
        manager_.setProcessEnvironment(environment());
        // The manager is up once it names itself to wmctrl. A loaded machine (the
        // sanitizer run) may be slow to get there; a manager that gave up is started again.
        for (int attempt = 0; attempt < 3 && !ready_; ++attempt) {
            if (manager_.state() == QProcess::NotRunning)
                manager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            ready_ = waitFor(
                         [this] {
                             return manager_.state() == QProcess::NotRunning ||
                                    run({QStringLiteral("-m")}).has_value();
                         },
                         60000) &&
                     manager_.state() != QProcess::NotRunning;
        }
    }

    ~VirtualDesktop()
    {
        for (QProcess* p : {&manager_, &server_}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(2000);
        }
    }

    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    bool ready() const { return ready_; }

    // This environment with DISPLAY naming the desktop.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }

    // The managed windows of a process.
    QList<Window> windowsOf(qint64 pid) const
    {
        QList<Window> found;
        const auto listed = run({QStringLiteral("-l"), QStringLiteral("-p")});
        if (!listed)
            return found;
        // "<id> <desktop> <pid> <host> <title>"
        for (const QString& line : listed->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() < 4 || fields.at(2).toLongLong() != pid)
                continue;
            found.append({fields.at(0), pid, fields.mid(4).join(QLatin1Char(' '))});
        }
        return found;
    }

    std::optional<Window> windowTitled(qint64 pid, const QString& title) const
    {
        for (const Window& w : windowsOf(pid))
            if (w.title == title)
                return w;
        return std::nullopt;
    }

    // Asks the window manager to close the window, as its close box does.
    bool close(const Window& window) const
    {
        return run({QStringLiteral("-i"), QStringLiteral("-c"), window.id}).has_value();
    }

private:
    // wmctrl's output, or nullopt when it failed.
    std::optional<QString> run(const QStringList& arguments) const
    {
        QProcess wmctrl;
        wmctrl.setProcessEnvironment(environment());
        wmctrl.start(QStringLiteral("wmctrl"), arguments);
        if (!wmctrl.waitForFinished(10000) || wmctrl.exitStatus() != QProcess::NormalExit ||
            wmctrl.exitCode() != 0)
            return std::nullopt;
        return QString::fromLocal8Bit(wmctrl.readAllStandardOutput());
    }

    QProcess server_;
    QProcess manager_;
    QString display_;
    bool ready_ = false;
};
