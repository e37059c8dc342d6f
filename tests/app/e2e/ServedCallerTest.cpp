#include "LinkPorts.h"
#include "Node.h"
#include "ports/Pty.h"
#include "support/TempFolder.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <sys/ioctl.h>

namespace {

// A served call whose caller side is not up (nothing answers at the caller's address),
// and a peer on the listener. The station stands for the caller on the listener only
// when that peer comes from the caller's host, however the voice program spells its
// address: the peer's call sign is heard (admitted, answered, greeted), and a line of the
// served call (from the TNC) goes to it. A third host hears nothing and is not heard.
struct Case {
    const char* station; // the station's own address
    const char* served;  // the caller's address as the voice program reports it
    const char* from;    // the listener peer's address
    bool caller;         // the peer is the caller's host
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << "station " << c.station << ", served " << c.served << ", peer " << c.from;
}

// ::2 on the loopback interface of the run's own network namespace, for a second node
// on IPv6.
bool haveSecondIpv6Address(QString& why)
{
    if (QTcpSocket probe; probe.bind(QHostAddress(QStringLiteral("::2"))))
        return true;
    if (qEnvironmentVariable("QUORVN32_TEST_NETNS") != QLatin1String("own")) {
        why = QStringLiteral(
            "no address ::2 here, and the tests do not run in a network namespace of their own");
        return false;
    }
    QProcess ip;
    ip.start(QStringLiteral("ip"),
             {QStringLiteral("-6"), QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("::2/128"),
              QStringLiteral("dev"), QStringLiteral("lo"), QStringLiteral("nodad")});
    ip.waitForFinished(10000);
    QTcpSocket probe;
    if (probe.bind(QHostAddress(QStringLiteral("::2"))))
        return true;
    why = QStringLiteral("cannot add ::2 to the loopback interface: ") +
          QString::fromLocal8Bit(ip.readAllStandardError());
    return false;
}

struct ServedCaller : ::testing::TestWithParam<Case> {
    TempFolder root;
    Pty tnc;
    std::unique_ptr<Node> a;

    void SetUp() override
    {
        requireLinkPorts();
        if (IsSkipped() || HasFatalFailure())
            return;
        const Case c = GetParam();
        if (QString::fromLatin1(c.from).contains(u':')) {
            QString why;
            if (!haveSecondIpv6Address(why)) {
                if (qEnvironmentVariable("CI") == QLatin1String("true"))
                    FAIL() << why.toStdString();
                GTEST_SKIP() << why.toStdString();
            }
        }
        ASSERT_TRUE(tnc.ok());
        a = std::make_unique<Node>(root.file(QStringLiteral("a")), QString::fromLatin1(c.station));
        writeFile(QStringLiteral("Quorvane.INI"),
                  "[Quorvane]\r\nCallSign=AA1AA\r\n[Mode]\r\nReceiver= 1\r\n");
        writeFile(QStringLiteral("Users.INI"), "[ValidUsers]\r\nK1PEER=Club station\r\n");
        writeFile(QStringLiteral("TNC.INI"), "[TNC]\r\nPORT=COMM 1\r\nBAUD=1200\r\nENABLED= 1\r\n");
        a->extraEnvironment.insert(QStringLiteral("COM1"), tnc.name());
        ASSERT_TRUE(a->startStandin());
        a->startStation();
        a->tellStandin(QByteArray("call ") + c.served);
        ASSERT_TRUE(a->waitShown(QStringLiteral("SYS:[A caller is attempting connection from [%1]")
                                     .arg(QString::fromLatin1(c.served))))
            << a->shown().toStdString();
    }

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(a->folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The TNC's line has been read by the station (and so handled).
    bool tncLineTaken() const
    {
        int waiting = -1;
        return ::ioctl(tnc.device(), FIONREAD, &waiting) == 0 && waiting == 0;
    }
};

TEST_P(ServedCaller, theListenerStandsForTheCallerOnlyForTheCallersHost)
{
    const Case c = GetParam();
    QTcpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress(QString::fromLatin1(c.from))));
    peer.connectToHost(QHostAddress(QString::fromLatin1(c.station)), 163);
    ASSERT_TRUE(peer.waitForConnected(5000)) << peer.errorString().toStdString();
    QByteArray got;
    const auto heard = [&](const QByteArray& line) {
        return waitFor([&] {
            got += peer.readAll();
            return got.contains(line + "\n\r");
        });
    };

    // Received: the peer's call sign, of a listed caller.
    peer.write("CALLSIGN:K1PEER\n\r");
    if (c.caller) {
        EXPECT_TRUE(heard("CALLSIGN:AA1AA"));
        EXPECT_TRUE(a->waitShown(QStringLiteral("SYS:Caller FOUND in INI")));
        EXPECT_TRUE(waitFor([&] { return a->standinSaid().contains("Connect -> OK"); }));
        EXPECT_TRUE(heard("INFO:Quorvane - Version:5.0.84")) << got.toStdString();
    }
    // Sent: a line from the TNC.
    tnc.send("for the caller only\r");
    ASSERT_TRUE(waitFor([&] { return tncLineTaken(); }));
    if (c.caller) {
        EXPECT_TRUE(heard("PKT:for the caller only")) << got.toStdString();
    }

    // The caller hangs up: the station closes the listener's connection, after whatever
    // it sent there.
    a->tellStandin("hangup");
    ASSERT_TRUE(a->waitShown(QStringLiteral("SYS:[No Active Caller]")));
    EXPECT_TRUE(waitFor([&] {
        got += peer.readAll();
        return peer.state() == QAbstractSocket::UnconnectedState;
    }));
    got += peer.readAll();
    if (!c.caller) {
        EXPECT_TRUE(got.isEmpty()) << got.toStdString();
        EXPECT_FALSE(a->shown().contains(QStringLiteral("K1PEER"))) << a->shown().toStdString();
        EXPECT_FALSE(a->standinSaid().contains("Connect -> OK"));
    }
}

const Case Cases[] = {
    {"127.0.0.1", "127.0.0.2", "127.0.0.2", true},
    {"127.0.0.1", "::ffff:127.0.0.2", "127.0.0.2", true},
    {"127.0.0.1", "::FFFF:7F00:2", "127.0.0.2", true},
    {"127.0.0.1", "127.0.0.2", "127.0.0.3", false},
    {"127.0.0.1", "::ffff:127.0.0.2", "127.0.0.3", false},
    {"::1", "0:0:0:0:0:0:0:2", "::2", true},
    {"::1", "::3", "::2", false},
};
const char* const CaseNames[] = {"plain",           "mapped",       "mappedInHex",  "thirdHost",
                                 "mappedThirdHost", "ipv6LongForm", "ipv6OtherHost"};

INSTANTIATE_TEST_SUITE_P(Spellings, ServedCaller, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(CaseNames[info.index]); });

} // namespace
