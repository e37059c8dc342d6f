#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The real iphone-standin binary, started on a socket folder of the test.
class StandInProcess {
public:
    // workingDir: its current folder (empty: the test's).
    explicit StandInProcess(const QString& dir, const QString& workingDir = QString());
    ~StandInProcess(); // ends it (SIGTERM, then SIGKILL) when it still runs
    StandInProcess(const StandInProcess&) = delete;
    StandInProcess& operator=(const StandInProcess&) = delete;

    // Waits until its first line "ready <socket path>" has come.
    [[nodiscard]] bool waitReady();
    // Complete lines of standard output so far.
    QStringList outputLines();
    [[nodiscard]] bool waitForOutputLines(int count);
    // Waits until standard error holds the text.
    [[nodiscard]] bool waitForError(const QString& text);
    QString errorText();
    [[nodiscard]] bool waitForExit();

    void send(const QByteArray& input) { process_.write(input); }
    QProcess& process() { return process_; }

private:
    void collect();

    QProcess process_;
    QByteArray output_;
    QByteArray errors_;
};
