#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

// Checks on station processes from the outside.

// Whether the stored settings tick "Receive Calls" or leave it out (the default).
enum class ReceiveCalls { Unstored, Ticked };

// A program folder's main settings: the local call sign, and "Receive Calls" if asked.
inline void storeCallSign(const QString& folder, const char* callSign,
                          ReceiveCalls receive = ReceiveCalls::Unstored)
{
    QFile ini(folder + QStringLiteral("/Quorvane.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QByteArray("[Quorvane]\r\nCallSign=") + callSign + "\r\n");
    if (receive == ReceiveCalls::Ticked)
        ini.write("[Mode]\r\nReceiver= 1\r\n");
}

// The kernel's row of the TCP connection from local:localPort to remote:remotePort
// (in the state of that hex code, "01" established, when one is given), split into
// its fields; empty when there is none.
inline QList<QByteArray> tcpRow(const char* localHex, int localPort, const char* remoteHex, int remotePort,
                                const char* state = nullptr)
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
        if (f.size() > 5 && f[1] == local && f[2] == remote && (!state || f[3] == state))
            return f;
    }
    return {};
}

// Whether that TCP connection is established.
inline bool established(const char* localHex, int localPort, const char* remoteHex, int remotePort)
{
    return !tcpRow(localHex, localPort, remoteHex, remotePort, "01").isEmpty();
}
