#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpServer>

#include <gtest/gtest.h>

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

// Fails the test under CI, and skips it elsewhere, where the link ports cannot be
// bound, saying why. scripts/test runs the suite in a network namespace of its own,
// where the ports are free; QUORVN32_TEST_NETNS tells whether it could make one.
// The caller's SetUp ends when IsSkipped() or HasFatalFailure() says so.
inline void requireLinkPorts()
{
    QString why;
    if (canBindLinkPorts(why))
        return;
    const QString netns = qEnvironmentVariable("QUORVN32_TEST_NETNS");
    if (netns.isEmpty())
        why += QStringLiteral("; not run by scripts/test in a network namespace of its own");
    else if (netns != QLatin1String("own"))
        why += QStringLiteral("; ") + netns;
    if (qEnvironmentVariable("CI") == QLatin1String("true"))
        FAIL() << why.toStdString();
    GTEST_SKIP() << why.toStdString();
}
