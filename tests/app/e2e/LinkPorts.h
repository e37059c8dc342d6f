#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <unistd.h>

// True when this machine lets the test bind the link ports on both addresses.
inline bool canBindLinkPorts(QString& why)
{
    for (const char* address : {"127.0.0.1", "127.0.0.2"}) {
        for (quint16 port : {quint16(163), quint16(251)}) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress(QString::fromLatin1(address)), port)) {
                why = QStringLiteral("cannot bind %1:%2 (%3); run as root or grant cap_net_bind_service")
                          .arg(QString::fromLatin1(address))
                          .arg(port)
                          .arg(probe.errorString());
                return false;
            }
        }
    }
    return true;
}

// Skips the test where the link ports cannot be bound; under CI as root the ports
// must be free, and a skip there would hide a fault. The caller's SetUp ends when
// IsSkipped() or HasFatalFailure() says so.
inline void requireLinkPorts()
{
    QString why;
    if (canBindLinkPorts(why))
        return;
    if (qEnvironmentVariable("CI") == QLatin1String("true") && ::geteuid() == 0)
        FAIL() << why.toStdString();
    GTEST_SKIP() << why.toStdString();
}
