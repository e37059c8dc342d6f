#include "StandInProcess.h"

#include "support/WaitFor.h"

StandInProcess::StandInProcess(const QString& dir, const QString& workingDir)
{
    if (!workingDir.isEmpty())
        process_.setWorkingDirectory(workingDir);
    process_.start(QStringLiteral(IPHONE_STANDIN), {QStringLiteral("--dir"), dir});
}

StandInProcess::~StandInProcess()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

void StandInProcess::collect()
{
    output_.append(process_.readAllStandardOutput());
    errors_.append(process_.readAllStandardError());
}

QStringList StandInProcess::outputLines()
{
    collect();
    QStringList lines = QString::fromUtf8(output_).split(QLatin1Char('\n'));
    // Splitting "a\nb" gives "a" and "b", and "b" is dropped. Empty output still splits into one
    // empty part, so there is always a last element to remove.
    lines.removeLast(); // the unfinished rest after the last LF
    return lines;
}

bool StandInProcess::waitReady()
{
    // An early exit ends the wait at once; the checks after it then decide by the first line.
    return waitFor([this] { return !outputLines().isEmpty() || process_.state() == QProcess::NotRunning; },
                   20000) &&
           !outputLines().isEmpty() && outputLines().first().startsWith(QLatin1String("ready "));
}

bool StandInProcess::waitForOutputLines(int count)
{
    return waitFor([this, count] { return outputLines().size() >= count; }, 20000);
}

bool StandInProcess::waitForError(const QString& text)
{
    return waitFor([this, &text] { return errorText().contains(text); }, 20000);
}

QString StandInProcess::errorText()
{
    collect();
    return QString::fromUtf8(errors_);
}

bool StandInProcess::waitForExit()
{
    return waitFor([this] { return process_.state() == QProcess::NotRunning; }, 20000);
}
