#pragma once

#include <QProcess>
#include <QStringList>

// A test server written in Python (Debian's interpreter, which has the server
// packages), started on loopback for one test and killed at its end. The script
// prints "PORT <n>" when it listens; every later line of its output is kept.
class PythonServer {
public:
    // script: a file under tests/support/servers.
    PythonServer(const QString& script, const QStringList& arguments = {});
    ~PythonServer();
    PythonServer(const PythonServer&) = delete;
    PythonServer& operator=(const PythonServer&) = delete;

    // 0 when the server did not start.
    quint16 port() const { return port_; }
    // Waits (bounded) until at least n lines came.
    [[nodiscard]] QStringList lines(int n = 0);
    // Kills it at once, as a cut line would.
    void kill();
    qint64 pid() const { return process_.processId(); }

private:
    void readLines();

    QProcess process_;
    QByteArray pending_;
    QStringList lines_;
    quint16 port_ = 0;
};
