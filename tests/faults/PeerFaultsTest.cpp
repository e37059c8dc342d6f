#include "FaultFixture.h"

#include <QHostAddress>

namespace {

struct PeerFaults : FaultFixture {};

TEST_F(PeerFaults, aPeerThatSendsNothingHoldsTheLinkUntilTheOperatorResetsIt)
{
    QTcpSocket* silent = connectPeer();
    ASSERT_TRUE(silent);
    QByteArray got;
    ASSERT_TRUE(receives(*silent, got, "CALLSIGN:W1AW"));
    settle(100);
    EXPECT_TRUE(station->boxes.CallSign[0].text().isEmpty());
    EXPECT_FALSE(station->state.Caller_Admitted);

    // "&Reset" frees the link; the next peer takes it and is served.
    station->link.ResetBn.click();
    EXPECT_TRUE(waitFor([&] {
        silent->readAll();
        return silent->state() == QAbstractSocket::UnconnectedState;
    }));
    QTcpSocket* next = connectPeer();
    ASSERT_TRUE(next);
    QByteArray nextGot;
    EXPECT_TRUE(receives(*next, nextGot, "CALLSIGN:W1AW"));
    next->write("CHAT:still here\n\r");
    EXPECT_TRUE(waitShown(QStringLiteral("RCV:CHAT:STILL HERE")));
}

TEST_F(PeerFaults, tenMegabytesWithoutALineEndArriveInBoundedPiecesAndTheNextLineStillCounts)
{
    QTcpSocket* peer = connectPeer();
    ASSERT_TRUE(peer);
    QByteArray got;
    ASSERT_TRUE(receives(*peer, got, "CALLSIGN:W1AW"));
    const QByteArray flood(10 * 1024 * 1024, 'x');
    peer->write(flood);
    peer->write("\n\rCHAT:after the flood\n\r");
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("RCV:CHAT:AFTER THE FLOOD")); }, 60000));
    // Every received line the list shows is a piece of at most the line bound.
    for (const QString& line : rcv())
        EXPECT_LE(line.size(), TcpDaemon::MaxLineLength + 16);
    EXPECT_TRUE(station->link.IPD.isConnected(1));
    // The log is whole: it still parses and takes entries.
    station->settings.Log_Action(QStringLiteral("After Flood"), QString());
    EXPECT_TRUE(log().contains("=Action:After Flood\r\n"));
}

TEST_F(PeerFaults, twoHundredPeersAtOnceLeaveOneLinkAndNoDescriptorBehind)
{
    const int before = openFiles();
    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    for (int i = 0; i < 200; ++i) {
        crowd.push_back(std::make_unique<QTcpSocket>());
        crowd.back()->connectToHost(QHostAddress::LocalHost, station->link.IPD.boundPort());
    }
    int up = 0;
    ASSERT_TRUE(waitFor([&] {
        up = 0;
        for (int id = 1; id <= 200; ++id)
            up += station->link.IPD.isConnected(id);
        return up == 200;
    })) << up
        << " numbered, "
        << std::count_if(crowd.begin(), crowd.end(),
                         [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; })
        << " connected, errors: " << crowd.back()->errorString().toStdString();
    // Exactly one of them is the link: the first to be numbered hears the call sign.
    int told = 0;
    QList<QByteArray> heard(200);
    EXPECT_TRUE(waitFor([&] {
        told = 0;
        for (int i = 0; i < 200; ++i) {
            heard[i] += crowd[i]->readAll();
            told += heard[i].contains("CALLSIGN:W1AW\n\r");
        }
        return told >= 1;
    }));
    settle(100);
    for (int i = 0; i < 200; ++i)
        heard[i] += crowd[i]->readAll();
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                            [](const QByteArray& b) { return b.contains("CALLSIGN:W1AW"); }),
              1);

    crowd.clear();
    ASSERT_TRUE(waitFor([&] {
        for (int id = 1; id <= 200; ++id)
            if (station->link.IPD.isConnected(id))
                return false;
        return true;
    }));
    EXPECT_TRUE(waitFor([&] { return openFiles() <= before; }))
        << openFiles() << " open, " << before << " before";

    // The link is free again and the next caller is served as the first.
    QTcpSocket* next = connectPeer();
    ASSERT_TRUE(next);
    QByteArray got;
    EXPECT_TRUE(receives(*next, got, "CALLSIGN:W1AW"));
}

// A peer that asks much and reads nothing meanwhile: the answers the full send queue
// refuses are counted in one error entry.
TEST_F(PeerFaults, answersRefusedWhileThePeerReadsNothingAreLoggedInOneEntry)
{
    QTcpSocket* peer = connectPeer();
    ASSERT_TRUE(peer);
    QByteArray got;
    ASSERT_TRUE(receives(*peer, got, "CALLSIGN:W1AW"));
    got.clear();
    // The peer's socket takes no more than this from the system until it reads.
    peer->setReadBufferSize(1024);
    QByteArray requests;
    const int count = 60000;
    for (int i = 0; i < count; ++i)
        requests += "DTMF:\n\r";
    peer->write(requests + "CHAT:done\n\r");
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("RCV:CHAT:DONE")); }, 60000));

    // Reading again drains the queue; the last line pending goes out once more.
    peer->setReadBufferSize(0);
    const QByteArray last = "INFO:Work In Progress for this function.";
    ASSERT_TRUE(waitFor(
        [&] {
            got += peer->readAll();
            return shown(QStringLiteral("SYS:[IPD-Resending]") + QString::fromLatin1(last)) &&
                   got.endsWith(last + "\n\r" + last + "\n\r");
        },
        60000));
    // The entry comes once the queue has stayed drained for a moment.
    ASSERT_TRUE(
        waitFor([&] { return folder.read(QStringLiteral("Error.INI")).contains("Send queue full"); }));
    settle(LinkConnections::RefusedQuietMs + 200);
    const QByteArray errors = folder.read(QStringLiteral("Error.INI"));
    ASSERT_EQ(errors.count("Send queue full"), 1) << errors.toStdString();
    const qsizetype at = errors.indexOf("lines not sent: ") + 16;
    const int refused = errors.mid(at, errors.indexOf(' ', at) - at).toInt();
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(errors.contains(" Module:Link\r\n"));
    // Each answer either arrived or was counted; the re-sent line arrived twice.
    EXPECT_EQ(got.count("\n\r") + refused, 2 * count + 1);
}

// Tone requests of one write, from an admitted peer: the first sounds, the rest reach
// the station while it sounds and are dropped, as those of a later read are.
TEST_F(PeerFaults, toneRequestsThatArriveTogetherSoundOnceAndTheLinesAfterThemAreNotHeldBack)
{
    station->tones.DTMF_Avail.setValue(CheckBox::Checked);
    ASSERT_EQ(station->tones.DTMF_Avail.value(), CheckBox::Checked);
    station->tones.dtmf.DTMF_Tone_Len = 100;
    QTcpSocket* peer = connectPeer();
    ASSERT_TRUE(peer);
    QByteArray got;
    ASSERT_TRUE(receives(*peer, got, "CALLSIGN:W1AW"));
    station->state.Caller_Admitted = true;
    events.reset();
    bool chatShownDuringTheTone = false;
    events.onPass([&](long) {
        chatShownDuringTheTone = chatShownDuringTheTone || shown(QStringLiteral("RCV:CHAT:END"));
    });
    peer->write("RAD:0\n\rRAD:1\n\rRAD:2\n\rRAD:3\n\rRAD:4\n\rRAD:5\n\rRAD:6\n\rRAD:7\n\rRAD:8\n\rRAD:9\n\r"
                "CHAT:end\n\r");
    ASSERT_TRUE(
        waitFor([&] { return shown(QStringLiteral("RCV:CHAT:END")) && !station->tones.dtmf.Tone_Busy; }));
    EXPECT_EQ(events.count(), 100) << "one tone's passes";
    EXPECT_TRUE(chatShownDuringTheTone);
    for (int key = 0; key <= 9; ++key)
        EXPECT_TRUE(shown(QStringLiteral("RCV:RAD:%1").arg(key))) << key;
}

} // namespace
