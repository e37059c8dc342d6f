/*
 * Decides from two /proc files whether binding a port needs a capability this process lacks, and
 * builds the setcap notice. The one-argument check reads the system afresh on each call and leaves
 * the decision to the pure overload.
 */
#include "link/LinkPortGrant.h"

#include <QFile>
#include <QRegularExpression>

namespace {
constexpr int NetBindService = 10; // CAP_NET_BIND_SERVICE

int unprivilegedStart()
{
    QFile file(QStringLiteral("/proc/sys/net/ipv4/ip_unprivileged_port_start"));
    bool ok = false;
    const int start = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt(&ok) : 0;
    // A missing or non-numeric file falls back to 1024.
    return ok ? start : 1024;
}

quint64 effectiveCapabilities()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("CapEff:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    // No mask found counts as no capabilities, so a low port is reported as needing the grant.
    return 0;
}

// The path as a shell word: as it is when plain, otherwise in single quotes.
QString shellWord(const QString& path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    QString quoted = path;
    // Single quotes cannot be escaped inside single quotes, so each one closes, adds \' and
    // reopens: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
} // namespace

bool LinkPortGrant::Needed(quint16 port)
{
    return Needed(port, unprivilegedStart(), effectiveCapabilities());
}

bool LinkPortGrant::Needed(quint16 port, int unprivilegedStart, quint64 effective)
{
    // With start 1024, port 163 and mask 0 give true; mask 0x400 has bit 10 set and gives false.
    return port != 0 && port < unprivilegedStart && !(effective & (quint64(1) << NetBindService));
}

QString LinkPortGrant::Notice(quint16 listen, quint16 caller, const QString& program)
{
    // The path goes in last, so a %1 inside it is not replaced.
    return QStringLiteral("SYS:To let the station use ports %1 and %2, run once: "
                          "sudo setcap cap_net_bind_service=+ep %3 - then start the station again.")
        .arg(listen)
        .arg(caller)
        .arg(shellWord(program));
}
