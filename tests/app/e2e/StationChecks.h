#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

// Checks on station processes from the outside.

inline void storeCallSign(const QString& folder, const char* callSign)
{
    QFile ini(folder + QStringLiteral("/Quorvane.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QByteArray("[Quorvane]\r\nCallSign=") + callSign + "\r\n");
}

// The kernel's row of the TCP connection from local:localPort to remote:remotePort,
// split into its fields; empty when there is none.
inline QList<QByteArray> tcpRow(const char* localHex, int localPort, const char* remoteHex, int remotePort)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    const QByteArray local =
        QByteArray(localHex) + ':' + QByteArray::number(localPort, 16).toUpper().rightJustified(4, '0');
    const QByteArray remote =
        QByteArray(remoteHex) + ':' + QByteArray::number(remotePort, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& row : table.readAll().split('\n')) {
        const QList<QByteArray> f = row.simplified().split(' ');
        if (f.size() > 5 && f[1] == local && f[2] == remote)
            return f;
    }
    return {};
}
