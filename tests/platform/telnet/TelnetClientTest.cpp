/*
 * Runs a TelnetClient against a scripted loopback server and checks option handling, closing,
 * limits and refused settings. A test sets the server's greeting, reply pieces and close flag
 * before it opens the connection, and the client's signals fill three lists that are read after a
 * wait. Text may arrive in several parts, so most checks join the parts first.
 */
#include "platform/telnet/TelnetClient.h"
#include "platform/telnet/TelnetStatus.h"
#include "support/LoopbackTelnetServer.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

class TelnetClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listening()) << server.error().toStdString();
        QObject::connect(&telnet, &TelnetClient::DataIn, [this](const QString& t) { pieces << t; });
        QObject::connect(&telnet, &TelnetClient::Connected, [this](int s, const QString&) { statuses << s; });
        QObject::connect(&telnet, &TelnetClient::Error, [this](int c, const QString&) { errors << c; });
    }
    // The socket layer must be marked as loaded first, because setRemoteHost() is refused until
    // then. True means only that the connect has begun; its result comes later through Connected.
    bool open(quint16 port)
    {
        return telnet.setWinsockLoaded(true) && telnet.setRemoteHost(QStringLiteral("127.0.0.1")) &&
               telnet.setRemotePort(port) && telnet.setConnected(true);
    }

    LoopbackTelnetServer server{QStringLiteral("127.0.0.1"), 0};
    TelnetClient telnet;
    QStringList pieces;
    QList<int> statuses;
    QList<int> errors;
};

TEST_F(TelnetClientTest, refusesEveryOptionAndHandsOverTextWithoutNegotiation)
{
    // IAC WILL ECHO, IAC DO TERMINAL-TYPE, then text.
    server.greeting = QByteArray("\xff\xfb\x01\xff\xfd\x18", 6) + "HELLO\r\n";
    // This reply goes out only after the client has sent something, so the first check of the text
    // sees just the greeting.
    server.pieces = {QByteArray("1 RECORDS\n\rW1AW")};
    ASSERT_TRUE(open(server.port()));
    EXPECT_FALSE(telnet.connected());
    EXPECT_TRUE(statuses.isEmpty());
    ASSERT_TRUE(waitFor([&] { return telnet.connected(); }));
    ASSERT_TRUE(waitFor([&] { return !pieces.isEmpty(); }));
    EXPECT_EQ(statuses, QList<int>{0});
    EXPECT_EQ(pieces.join(QString()), QStringLiteral("HELLO\r\n"));

    // The escape byte is doubled; the line end goes out as given.
    ASSERT_TRUE(telnet.setDataToSend(QString::fromLatin1("W1AW\xff\n\r")));
    ASSERT_TRUE(waitFor([&] { return pieces.join(QString()).contains(QLatin1String("W1AW")); }));
    // WILL is answered with DONT and DO with WONT, each for the same option, and both answers
    // precede the text. The 7 bytes sent become 8 because 0xff is doubled.
    EXPECT_EQ(server.received(),
              QByteArray("\xff\xfe\x01\xff\xfc\x18", 6) + QByteArray("W1AW\xff\xff\n\r", 8));
}

TEST_F(TelnetClientTest, closingAndServerCloseEndTheConnection)
{
    server.pieces = {QByteArray("0 RECORDS")};
    server.closeAfterReply = true;
    ASSERT_TRUE(open(server.port()));
    ASSERT_TRUE(waitFor([&] { return telnet.connected(); }));
    telnet.setDataToSend(QStringLiteral("X\n\r"));
    ASSERT_TRUE(waitFor([&] { return !telnet.connected(); }));
    EXPECT_EQ(pieces, QStringList{QStringLiteral("0 RECORDS")});

    // The same client must be able to connect again after the server closed on it. Nothing is sent
    // this time, so the server does not reply and close, and the end comes from the client.
    ASSERT_TRUE(open(server.port()));
    ASSERT_TRUE(waitFor([&] { return telnet.connected(); }));
    ASSERT_TRUE(telnet.setConnected(false));
    EXPECT_FALSE(telnet.connected());
    ASSERT_TRUE(waitFor([&] { return !server.clientOpen(); }));
}

TEST_F(TelnetClientTest, refusedConnectAndOversizedReplyAreReported)
{
    // The probe server obtains a port and gives it up at the end of the block, which leaves a
    // number where nothing listens.
    quint16 closed = 0;
    {
        LoopbackTelnetServer probe(QStringLiteral("127.0.0.1"), 0);
        closed = probe.port();
    }
    ASSERT_TRUE(open(closed));
    ASSERT_TRUE(waitFor([&] { return !statuses.isEmpty(); }));
    EXPECT_EQ(statuses, QList<int>{toInt(TelnetStatus::ConnectFailed)});
    EXPECT_FALSE(telnet.connected());

    // The greeting of 1500 bytes exceeds the limit of 1000, so the client reports an error and
    // drops the connection. Text handed over before that may not exceed the limit either.
    telnet.setMaxReceiveBytes(1000);
    server.greeting = QByteArray(1500, 'z');
    ASSERT_TRUE(open(server.port()));
    ASSERT_TRUE(waitFor([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors, QList<int>{toInt(TelnetStatus::ReceiveTooLarge)});
    EXPECT_FALSE(telnet.connected());
    EXPECT_LE(pieces.join(QString()).size(), 1000);
}

TEST_F(TelnetClientTest, refusesWhatItCannotDo)
{
    EXPECT_FALSE(telnet.setRemoteHost(QStringLiteral("127.0.0.1"))); // socket layer not loaded
    telnet.setWinsockLoaded(true);
    // Empty, with a space, with a line end: each is refused although the layer is now loaded, so
    // there is still no host when the connect is tried below.
    for (const char* host : {"", "a b", "x\n"})
        EXPECT_FALSE(telnet.setRemoteHost(QString::fromLatin1(host))) << host;
    EXPECT_FALSE(telnet.setRemotePort(0));
    EXPECT_FALSE(telnet.setConnected(true)); // no host yet
    EXPECT_FALSE(telnet.setDataToSend(QStringLiteral("x")));
}

} // namespace
