#include "app/station/AdmissionFixture.h"

#include "platform/ini/ProfileText.h"

#include <sys/stat.h>

namespace {

// Where in its admission the peer goes away.
enum class Vanish { InLookUp, InOperatorsQuestion, InGreeting };

std::ostream& operator<<(std::ostream& os, Vanish v)
{
    return os << (v == Vanish::InLookUp              ? "inLookUp"
                  : v == Vanish::InOperatorsQuestion ? "inOperatorsQuestion"
                                                     : "inGreeting");
}

struct AdmissionFaults : AdmissionFixture, ::testing::WithParamInterface<Vanish> {
    std::unique_ptr<QTcpSocket> peer;

    // Waits for both ends, since waitForConnected covers the client side only. Assigning peer
    // destroys the socket of an earlier caller.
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

// A caller on a real connection to the listener, found by QRZ if asked.
struct AdmissionCaller : AdmissionFixture {
    std::unique_ptr<QTcpSocket> peer;

    void SetUp() override
    {
        AdmissionFixture::SetUp();
        method(Admission::QRZ);
        lookups[0].found = true;
    }
    void call(const QByteArray& cs)
    {
        peer = std::make_unique<QTcpSocket>();
        peer->connectToHost(QHostAddress::LocalHost, station->link.IPD.boundPort());
        ASSERT_TRUE(peer->waitForConnected(5000));
        peer->write("CALLSIGN:" + cs + "\n\r");
        // The run ends inside the line's dispatch.
        ASSERT_TRUE(
            waitFor([&] { return !trace.filter(QStringLiteral("SYS:Received Callsign:")).isEmpty(); }));
        settle(50);
    }
};

// What stands in the place of the valid-users list.
enum class Unreadable { TooLarge, Folder, Fifo };

std::ostream& operator<<(std::ostream& os, Unreadable u)
{
    return os << (u == Unreadable::TooLarge ? "tooLarge" : u == Unreadable::Folder ? "folder" : "fifo");
}

// The unreadable list, alone or beside a readable one of another spelling (which the
// station ignores, and whose listing must not stand in for the unreadable one's).
struct UnreadableUsersList : AdmissionCaller, ::testing::WithParamInterface<std::tuple<Unreadable, bool>> {};

TEST_P(UnreadableUsersList, endsTheRunWithTheReasonAndLetsNobodyIn)
{
    const auto [unreadable, otherSpelling] = GetParam();
    const QString users = folder.file(QStringLiteral("Users.INI"));
    if (otherSpelling) {
        ASSERT_TRUE(folder.write(QStringLiteral("USERS.INI"), "[ValidUsers]\r\nBAD1=REJECT\r\n"));
    }
    switch (unreadable) {
    case Unreadable::TooLarge: {
        // The rejected caller is listed, but the list is past the store's cap.
        QByteArray bytes = "[ValidUsers]\r\nBAD1=REJECT\r\n";
        bytes += QByteArray(qsizetype(ProfileText::MaxFileBytes), ';');
        folder.write(QStringLiteral("Users.INI"), bytes);
        break;
    }
    case Unreadable::Folder:
        ASSERT_TRUE(QDir().mkpath(users));
        break;
    case Unreadable::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(users).constData(), 0600), 0);
        break;
    }
    call("BAD1");

    const QStringList errors = trace.filter(QStringLiteral("SYS:ERROR="));
    ASSERT_EQ(errors.size(), 1) << trace.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.front().contains(QStringLiteral("Users.INI"))) << errors.front().toStdString();
    // No look-up, no answer, no greeting, no admission; the list is left as it is.
    EXPECT_TRUE(lookups[0].asked.isEmpty());
    EXPECT_FALSE(trace.contains(QStringLiteral("SYS:Searching for caller in INI")));
    EXPECT_FALSE(requested("Connect"));
    EXPECT_FALSE(greeted());
    EXPECT_FALSE(admitted());
    EXPECT_EQ(QFileInfo(users).isFile(), unreadable == Unreadable::TooLarge);
}

INSTANTIATE_TEST_SUITE_P(InPlaceOfTheList, UnreadableUsersList,
                         ::testing::Combine(::testing::Values(Unreadable::TooLarge, Unreadable::Folder,
                                                              Unreadable::Fifo),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             std::ostringstream os;
                             os << std::get<0>(info.param)
                                << (std::get<1>(info.param) ? "BesideOtherSpelling" : "");
                             return os.str();
                         });

// A received call sign is upper-cased within Latin-1: letters without a Latin-1
// capital stay as they came, so the call sign keeps its length and its own entry.
TEST_F(AdmissionCaller, aReceivedCallSignKeepsTheLatin1LettersWithoutACapital)
{
    const struct {
        QByteArray sent;
        QString cs;
    } calls[] = {
        {QByteArray("ST") + '\xDF' + 'E', QStringLiteral("ST") + QChar(0xDF) + QStringLiteral("E")},
        {"x\xFF\xB5\xE9", QStringLiteral("X") + QChar(0xFF) + QChar(0xB5) + QChar(0xC9)},
    };
    listUser("STSSE", "REJECT");
    for (const auto& c : calls) {
        SCOPED_TRACE(c.cs.toStdString());
        trace.clear();
        lookups[0].asked.clear();
        call(c.sent);
        EXPECT_TRUE(trace.contains(QStringLiteral("SYS:Received Callsign:") + c.cs))
            << trace.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lookups[0].asked, QStringList{c.cs});
        EXPECT_TRUE(admitted());
        EXPECT_EQ(entry(c.cs), QStringLiteral("Validated thru QRZ"));
        station->link.ResetBn.click();
        ASSERT_TRUE(waitFor([&] { return station->boxes.CallSign[0].text().isEmpty(); }));
    }
    EXPECT_EQ(entry(QStringLiteral("STSSE")), QStringLiteral("REJECT"));
}

} // namespace
