#include "LinkPorts.h"
#include "Node.h"
#include "StationChecks.h"
#include "support/TempFolder.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// A station without a screen follows its receive list on standard error: what a peer
// sends reaches that terminal with its control characters written visibly.
TEST(ReceiveEcho, controlCharactersOfAPeersLinesReachStandardErrorEscaped)
{
    requireLinkPorts();
    TempFolder root;
    Node a(root.file(QStringLiteral("a")), QStringLiteral("127.0.0.1"));
    storeCallSign(a.folder(), "AA1AA");
    ASSERT_TRUE(a.startStandin());
    a.startStation();
    QByteArray echoed;
    const auto echoes = [&](const QByteArray& bytes) {
        return waitFor(
            [&] {
                echoed += a.station.readAllStandardError();
                return echoed.contains(bytes);
            },
            20000);
    };
    ASSERT_TRUE(echoes("SYS:Quorvane - Version:")) << echoed.toStdString();

    QTcpSocket peer;
    peer.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), 163);
    ASSERT_TRUE(peer.waitForConnected(5000));
    static const char lines[] = "CHAT:E\x1b[2K\x1b[1ASYS:ESC-forged\n\r"
                                "CHAT:nul\0cut\x85nel\x7f\n\r";
    // Taking sizeof less 1 drops the closing null but keeps the one between "nul" and "cut"; a
    // write that measured the string would stop there.
    peer.write(lines, sizeof lines - 1);
    ASSERT_TRUE(echoes("RCV:CHAT:NUL")) << echoed.toStdString();
    EXPECT_TRUE(echoes("RCV:CHAT:E\\x1B[2K\\x1B[1ASYS:ESC-FORGED\n")) << echoed.toStdString();
    EXPECT_TRUE(echoes("RCV:CHAT:NUL\\x00CUT\\x85NEL\\x7F\n")) << echoed.toStdString();
    EXPECT_FALSE(echoed.contains('\x1b'));
    // These two bytes are U+0085 in UTF-8, the other form in which the received byte 0x85 could
    // reach the terminal as a control character.
    EXPECT_FALSE(echoed.contains("\xc2\x85"));
}

} // namespace
