#pragma once

#include "support/WaitFor.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <QMap>

#include <grp.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

// One station process with its own program folder and its own stand-in voice
// program, started from the built binaries. Its receive list is followed on its
// standard error.
class Node {
public:
    Node(QString folder, QString address) : folder_(std::move(folder)), address_(std::move(address))
    {
        ddeDir = folder_ + QStringLiteral("/dde");
        QDir().mkpath(ddeDir);
        QFile::setPermissions(folder_ + QStringLiteral("/dde"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    ~Node()
    {
        for (QProcess* p : {&station, &standin}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(2000);
            }
        }
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DDE_DIR"), ddeDir);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUORVN32_ECHO_RECEIVE"), QStringLiteral("1"));
        for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

    // How both programs are started: the DDE folder as given to them (relative to the
    // working folder when not absolute), the working folder (empty: the test's), more
    // environment, and the user to run as (root only; -1: this user).
    QString ddeDir;
    QString workingDir;
    QMap<QString, QString> extraEnvironment;
    int runAsUser = -1;
    // The descriptor limit (soft, hard) the programs start with; 0: the test's own.
    rlim_t fileLimit = 0;
    rlim_t fileLimitMax = 0;

    void prepare(QProcess& process) const
    {
        process.setProcessEnvironment(environment());
        if (!workingDir.isEmpty())
            process.setWorkingDirectory(workingDir);
        if (runAsUser >= 0 || fileLimit > 0) {
            const int user = runAsUser;
            const rlimit files{fileLimit, fileLimitMax};
            process.setChildProcessModifier([user, files] {
                if (files.rlim_cur > 0 && ::setrlimit(RLIMIT_NOFILE, &files) != 0)
                    ::_exit(126);
                if (user >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(user)) != 0 ||
                                  ::setuid(uid_t(user)) != 0))
                    ::_exit(126);
            });
        }
    }

    bool startStandin()
    {
        prepare(standin);
        standin.start(QStringLiteral(IPHONE_STANDIN), {QStringLiteral("--dir"), ddeDir});
        return waitFor([this] { return standinSaid().contains("ready"); });
    }

    void startStation(QProcess& process, const QStringList& extra = {})
    {
        prepare(process);
        process.start(
            QStringLiteral(QUORVN32_BIN),
            QStringList{QStringLiteral("--folder"), folder_, QStringLiteral("--address"), address_} + extra);
    }
    void startStation() { startStation(station); }

    // The receive-list lines the station has shown so far.
    const QString& shown()
    {
        shown_ += QString::fromLocal8Bit(station.readAllStandardError());
        return shown_;
    }
    [[nodiscard]] bool waitShown(const QString& line, int boundMs = 20000)
    {
        return waitFor([&] { return shown().contains(line); }, boundMs);
    }

    void tellStandin(const QByteArray& line) { standin.write(line + '\n'); }
    // What the stand-in has printed so far: one line per request it served.
    const QByteArray& standinSaid()
    {
        standinOut_ += standin.readAllStandardOutput();
        return standinOut_;
    }

    const QString& folder() const { return folder_; }
    QProcess station;
    QProcess standin;

private:
    QString folder_;
    QString address_;
    QByteArray standinOut_;
    QString shown_;
};
