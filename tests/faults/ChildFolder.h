#pragma once

#include "support/WaitFor.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

// The program folder a child station names on its standard output ("FOLDER <path>"), read
// until the line is whole or the child has ended (then empty). Everything read so far is
// left in out.
inline QString waitForChildFolder(QProcess& child, QByteArray& out)
{
    QString dir;
    const bool ended = waitFor(
        [&] {
            out += child.readAllStandardOutput();
            const qsizetype at = out.indexOf("FOLDER ");
            const qsizetype end = out.indexOf('\n', at);
            if (at >= 0 && end > at)
                dir = QString::fromLocal8Bit(out.mid(at + 7, end - at - 7));
            return !dir.isEmpty() || child.state() != QProcess::Running;
        },
        30000);
    return ended ? dir : QString();
}
