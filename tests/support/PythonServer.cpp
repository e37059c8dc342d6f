/*
 * Runs a script under the system's Python and splits its standard output into lines. The
 * constructor blocks until the script has named its port, has ended or 20 seconds have passed;
 * after that, output is taken in only while lines() is called.
 */
#include "support/PythonServer.h"

#include "support/WaitFor.h"

PythonServer::PythonServer(const QString& script, const QStringList& arguments)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral(QUORVN32_SOURCE_DIR "/tests/support/servers/") + script} +
                       arguments);
    if (!process_.waitForStarted(10000))
        return;
    // A server that did not start keeps port 0, which its test checks.
    (void)waitFor(
        [this] {
            readLines();
            return port_ != 0 || process_.state() == QProcess::NotRunning;
        },
        20000);
}

PythonServer::~PythonServer()
{
    kill();
}

void PythonServer::kill()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished(5000);
}

void PythonServer::readLines()
{
    pending_ += process_.readAllStandardOutput();
    // Only whole lines are taken: "PORT 8023\nrea" sets the port to 8023 and leaves "rea" for the
    // next read.
    for (qsizetype eol; (eol = pending_.indexOf('\n')) >= 0;) {
        const QString line = QString::fromUtf8(pending_.left(eol));
        pending_.remove(0, eol + 1);
        // Once the port is known, a further PORT line is kept like any other.
        if (port_ == 0 && line.startsWith(QLatin1String("PORT ")))
            port_ = quint16(line.mid(5).toUInt());
        else
            lines_ << line;
    }
}

QStringList PythonServer::lines(int n)
{
    // The caller checks the lines it got: fewer than n is its failure to report.
    (void)waitFor([&] {
        readLines();
        return lines_.size() >= n;
    });
    return lines_;
}
