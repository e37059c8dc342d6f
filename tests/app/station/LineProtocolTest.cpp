/*
 * Talks to a loaded station over a loopback socket and checks how it treats single lines from a
 * peer. Lines end in LF CR in both directions. Replies collect in one buffer that readLines
 * empties from the front, so whatever a call leaves over is kept for the next.
 */
#include "StationFixture.h"

namespace {

// The station's own dispatcher on its own link, with its "System &Attended" switch
// and its dialogs.
struct StationLines : StationFixture {
    QTcpSocket peer;
    QByteArray buffer;

    void SetUp() override
    {
        StationFixture::SetUp();
        storeCallSign("W1AW");
        ASSERT_TRUE(station->Load());
        peer.connectToHost(QHostAddress::LocalHost, station->link.IPD.boundPort());
        ASSERT_TRUE(peer.waitForConnected(5000));
        // Takes the two greeting lines off the buffer, so that later reads start at the replies.
        ASSERT_EQ(readLines(2).value(1), QStringLiteral("CALLSIGN:W1AW"));
    }

    QStringList readLines(int n)
    {
        EXPECT_TRUE(waitFor([&] {
            buffer += peer.readAll();
            return buffer.count("\n\r") >= n;
        })) << buffer.toStdString();
        QStringList lines;
        // Removes each line together with its two end bytes; an incomplete line stays in the
        // buffer.
        for (qsizetype end; lines.size() < n && (end = buffer.indexOf("\n\r")) >= 0;
             buffer.remove(0, end + 2))
            lines << QString::fromLatin1(buffer.left(end));
        return lines;
    }
};

TEST_F(StationLines, anAdmittedPeersMessageIsRaisedWhileAttendedAndItsCallSignTaken)
{
    station->switches.Attended.setValue(CheckBox::Checked);
    peer.write("CALLSIGN:k5abc\n\r");
    ASSERT_TRUE(waitFor([&] { return station->boxes.CallSign[0].text() == QStringLiteral("K5ABC"); }));
    // Admission of that call sign is not this test's part.
    station->state.Caller_Admitted = true;
    peer.write("msgbox:hello\n\rchat:and more\n\r");
    EXPECT_EQ(readLines(1), QStringList{QStringLiteral("INFO:Message was received.")});
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("HELLO")});
    EXPECT_TRUE(waitFor([&] { return rcv().contains(QStringLiteral("RCV:CHAT:AND MORE")); }));

    station->switches.Attended.setValue(CheckBox::Unchecked);
    // The caller is still admitted here, so the refusal comes from the switch alone.
    peer.write("INPUTBOX:still there?\n\r");
    EXPECT_EQ(readLines(1), QStringList{QStringLiteral("INFO:SYSTEM NOT ATTENDED.")});
}

} // namespace
