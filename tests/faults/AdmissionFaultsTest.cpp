#include "app/station/AdmissionFixture.h"

namespace {

// Where in its admission the peer goes away.
enum class Vanish { InLookUp, InOperatorsQuestion, InGreeting };

std::ostream& operator<<(std::ostream& os, Vanish v)
{
    return os << (v == Vanish::InLookUp ? "inLookUp" : v == Vanish::InOperatorsQuestion ? "inOperatorsQuestion" : "inGreeting");
}

struct AdmissionFaults : AdmissionFixture, ::testing::WithParamInterface<Vanish> {
    std::unique_ptr<QTcpSocket> peer;

    void connectPeer()
    {
        peer = std::make_unique<QTcpSocket>();
        peer->connectToHost(QHostAddress::LocalHost, station->link.IPD.boundPort());
        ASSERT_TRUE(peer->waitForConnected(5000));
        ASSERT_TRUE(waitFor([&] { return station->link.IPD.isConnected(1); }));
    }
    // The peer drops its connection and the station has seen it go.
    void dropPeer()
    {
        peer->abort();
        ASSERT_TRUE(waitFor([&] { return !station->link.IPD.isConnected(1); }));
        ASSERT_TRUE(station->boxes.CallSign[0].text().isEmpty());
    }
};

TEST_P(AdmissionFaults, thePeerGoingAwayEndsTheRunAndTheNextCallerIsServed)
{
    listUser("OLD1", "Keep me");
    switch (GetParam()) {
    case Vanish::InLookUp:
        method(Admission::QRZ);
        lookups[0].found = true;
        lookups[0].during = [this] { dropPeer(); };
        break;
    case Vanish::InOperatorsQuestion:
        method(Admission::QRZ);
        station->switches.Attended.setValue(CheckBox::Checked);
        dialogs.answerMessage(Dialogs::Answer::Yes);
        dialogs.whileOpen([this] { dropPeer(); });
        break;
    case Vanish::InGreeting:
        listUser("K5ABC", "Listed");
        tncOpen = true;
        station->admission.tnc.TNC_Send = [this](const QString& text) {
            trace << QStringLiteral("TNC<") + text;
            if (peer->state() == QAbstractSocket::ConnectedState)
                dropPeer();
        };
        break;
    }
    connectPeer();
    peer->write("CALLSIGN:k5abc\n\r");
    ASSERT_TRUE(waitFor([&] { return !station->link.IPD.isConnected(1); }));
    settle(50);

    // Nothing is left half done: no admission, no answer to a caller who left, the list whole.
    EXPECT_FALSE(admitted());
    EXPECT_TRUE(station->boxes.CallSign[0].text().isEmpty());
    EXPECT_EQ(entry(QStringLiteral("OLD1")), QStringLiteral("Keep me"));
    if (GetParam() != Vanish::InGreeting) {
        EXPECT_TRUE(entry(QStringLiteral("K5ABC")).isEmpty());
        EXPECT_FALSE(requested("Connect"));
        EXPECT_FALSE(greeted());
    }

    // The next caller is admitted from the list and greeted to the end.
    lookups[0].during = nullptr;
    station->admission.tnc.TNC_Send = [](const QString&) {};
    listUser("K7XYZ", "Listed");
    trace.clear();
    connectPeer();
    peer->write("CALLSIGN:K7XYZ\n\r");
    ASSERT_TRUE(waitFor([&] { return admitted(); }));
    QByteArray got;
    EXPECT_TRUE(waitFor([&] {
        got += peer->readAll();
        return got.contains("INFO:Quorvane - Version:5.0.84\n\r");
    })) << got.toStdString();
    EXPECT_TRUE(greeted());
    EXPECT_EQ(panel(), QStringLiteral("CONNECTED TO:Listed"));
}

INSTANTIATE_TEST_SUITE_P(Where, AdmissionFaults,
                         ::testing::Values(Vanish::InLookUp, Vanish::InOperatorsQuestion, Vanish::InGreeting),
                         [](const auto& info) {
                             std::ostringstream os;
                             os << info.param;
                             return os.str();
                         });

}  // namespace
