#include "LookupsFixture.h"

#include "support/LoopbackTelnetServer.h"
#include "support/WaitFor.h"

namespace {

class UalrLookupTest : public LookupsFixture {
protected:
    void SetUp() override
    {
        LookupsFixture::SetUp();
        if (!ualr.listening())
            GTEST_SKIP() << "port 2000 on 127.0.0.1 is taken: " << ualr.error().toStdString();
        useMethod(LookupMethod::UALR);
    }
    QStringList header() const
    {
        return {QStringLiteral("Validated from UALR"), QString(18, QLatin1Char('*'))};
    }

    LoopbackTelnetServer ualr{QStringLiteral("127.0.0.1"), 2000};
};

TEST_F(UalrLookupTest, recordCountMarkersOfTheReplyPiece)
{
    const struct {
        QByteArray piece;
        bool found;
        QStringList validateLines; // after the header; the validation side keeps CRs
    } cases[] = {
        {"0 RECORDS\r\n", false, {}},
        {"10 records found\r\n", false, {}}, // holds "0 RECORDS"
        {"1 RECORDS\n\rW1AW HIRAM\n\r", true, {"1 RECORDS", "\rW1AW HIRAM", "\r"}},
        {"11 records\nK1A\nK1B", true, {"11 RECORDS", "K1A", "K1B"}},
        {"1 RECORDS 0 RECORDS", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece.toStdString());
        ualr.pieces = {c.piece};
        lookups->ValLst.clear();
        lookups->Validate_Found = false;
        EXPECT_EQ(lookups->Validate_UALR(QStringLiteral("W1AW")), c.found);
        EXPECT_EQ(lookups->ValLst.items(), c.found ? header() + c.validateLines : QStringList());
        // The handler closed the connection on the marker; the socket layer is unloaded.
        EXPECT_FALSE(lookups->ualr.connected());
        EXPECT_FALSE(lookups->ualr.winsockLoaded());
        EXPECT_EQ(ualr.received(), QByteArray("W1AW\n\r"));
    }
}

TEST_F(UalrLookupTest, searchSideListsFromTheSearchedCallSignWithBlanksForCRs)
{
    ualr.pieces = {QByteArray("HEADER 1 RECORDS\r\n...\r\nK1ABC JOHN\r\nTOWN\r\n")};
    lookups->SrchCall.setText(QStringLiteral("k1abc"));
    EXPECT_TRUE(lookups->Search_UALR(QStringLiteral("K1ABC")));
    EXPECT_EQ(lookups->SrchLst.items(), (header() + QStringList{"K1ABC JOHN", "TOWN"}));

    // The box edited meanwhile, so that the reply lacks its text: the whole piece.
    lookups->SrchLst.clear();
    events.onPass([&](long) { lookups->SrchCall.setText(QStringLiteral("W9ZZZ")); });
    EXPECT_TRUE(lookups->Search_UALR(QStringLiteral("K1ABC")));
    EXPECT_EQ(lookups->SrchLst.items(),
              (header() + QStringList{"HEADER 1 RECORDS", "...", "K1ABC JOHN", "TOWN"}));
}

TEST_F(UalrLookupTest, onlyThePieceWithTheMarkerIsListed)
{
    // Sent back to back, the two could reach the client as one piece, since TCP keeps no message
    // borders.
    ualr.pieces = {QByteArray("W1AW HIRAM MAXIM\n"), QByteArray("1 RECORDS\nEND")};
    // The next piece goes out once the client has the first.
    QObject::connect(&lookups->UALRS, &TelnetClient::DataIn, [&](const QString&) { ualr.sendNext(); });
    lookups->SrchCall.setText(QStringLiteral("W1AW"));
    EXPECT_TRUE(lookups->Search_UALR(QStringLiteral("W1AW")));
    EXPECT_EQ(lookups->SrchLst.items(), (header() + QStringList{"1 RECORDS", "END"}));
}

TEST_F(UalrLookupTest, negotiationIsRefusedAndTheQueryGoesOn)
{
    // In Telnet, ff fb offers an option and ff fd asks for one. The refusals are ff fe and ff fc
    // with the same option byte, as checked at the end.
    ualr.greeting = QByteArray("\xff\xfb\x01\xff\xfd\x1f", 6);
    // The text is a literal of its own because "\x03" followed directly by "1" would be read as
    // one longer hex escape.
    ualr.pieces = {QByteArray("\xff\xfb\x03") + "1 RECORDS\nW1AW"};
    // The reply follows once the server has the client's refusals.
    ualr.replyOnQuery = false;
    events.onPass([&](long) {
        if (ualr.received().contains("W1AW") && ualr.received().contains(QByteArray("\xff\xfc\x1f", 3)))
            ualr.sendNext();
    });
    EXPECT_TRUE(lookups->Validate_UALR(QStringLiteral("W1AW")));
    EXPECT_EQ(lookups->ValLst.items(), (header() + QStringList{"1 RECORDS", "W1AW"}));
    EXPECT_TRUE(ualr.received().contains(QByteArray("\xff\xfe\x01", 3)));
    EXPECT_TRUE(ualr.received().contains(QByteArray("\xff\xfc\x1f", 3)));
    EXPECT_TRUE(ualr.received().contains(QByteArray("W1AW\n\r")));
}

TEST_F(UalrLookupTest, serverClosingWithoutMarkerIsNotFound)
{
    ualr.pieces = {QByteArray("SERVER GOING DOWN\n")};
    // No marker comes, so the close has to end the wait.
    ualr.closeAfterReply = true;
    lookups->Validate_Found = false;
    EXPECT_FALSE(lookups->Validate_UALR(QStringLiteral("W1AW")));
    EXPECT_TRUE(lookups->ValLst.items().isEmpty());
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(UalrLookupTest, serverHoldingTheLineWithoutMarkerIsGivenUpAfterTheLimit)
{
    ualr.pieces = {QByteArray("Welcome\r\n")};
    lookups->setReplyLimit(1000);
    lookups->Validate_Found = false;
    EXPECT_FALSE(lookups->Validate_UALR(QStringLiteral("W1AW")));
    EXPECT_EQ(shown(), QStringList{"SYS:Look-up server did not answer within 1 s: look-up ended."});
    EXPECT_TRUE(lookups->ValLst.items().isEmpty());
    EXPECT_FALSE(lookups->ualr.winsockLoaded());
    EXPECT_TRUE(waitFor([&] { return !ualr.clientOpen(); }));

    // The side is free again: the next query is asked, not refused at once.
    ualr.pieces = {QByteArray("1 RECORDS\nW1AW")};
    EXPECT_TRUE(lookups->Validate_UALR(QStringLiteral("W1AW")));
    EXPECT_EQ(ualr.connections(), 2);
}

// The limit holds while the query's own wait is held up by a wait nested inside it (an
// operator's question of a later caller): the line is given up at the limit, not when
// the nested wait ends.
TEST_F(UalrLookupTest, theReplyLimitHoldsWhileAWaitNestedInTheQueryRuns)
{
    ualr.pieces = {QByteArray("Welcome\r\n")};
    lookups->setReplyLimit(1000);
    bool nested = false;
    bool endedWithinNested = false;
    events.onPass([&](long) {
        if (nested || !ualr.received().contains("W1AW\n\r"))
            return;
        nested = true;
        endedWithinNested = waitFor([&] { return !shown().isEmpty() && !ualr.clientOpen(); }, 5000);
    });
    EXPECT_FALSE(lookups->Validate_UALR(QStringLiteral("W1AW")));
    EXPECT_TRUE(nested);
    EXPECT_TRUE(endedWithinNested);
    EXPECT_EQ(shown(), QStringList{"SYS:Look-up server did not answer within 1 s: look-up ended."});
}

TEST_F(UalrLookupTest, cancelEndsAWaitingSearchAtOnce)
{
    // The default limit stays: only "Cancel" can end this wait early.
    ualr.pieces = {QByteArray("Welcome\r\n")};
    events.onPass([&](long) {
        if (ualr.received().contains("W1AW\n\r"))
            lookups->SrchCan.click();
    });
    lookups->SrchCall.setText(QStringLiteral("W1AW"));
    lookups->Search_Callsign(QStringLiteral("W1AW"));
    EXPECT_EQ(shown(), (QStringList{"SYS:Searching for Callsign in UALR", "SYS:Callsign NOT FOUND in UALR"}));
    EXPECT_FALSE(lookups->Search_Found);
    EXPECT_FALSE(lookups->UALRS.winsockLoaded());
    EXPECT_TRUE(waitFor([&] { return !ualr.clientOpen(); }));

    // A "Cancel" while nothing waits leaves the next search untouched.
    events.onPass({});
    lookups->SrchCan.click();
    ualr.pieces = {QByteArray("1 RECORDS\nW1AW")};
    EXPECT_TRUE(lookups->Search_UALR(QStringLiteral("W1AW")));
}

using UalrConnectTest = LookupsFixture;

TEST_F(UalrConnectTest, noServerGivesUpAfterTheConnectPasses)
{
    // Nothing listens on port 2000 of this address.
    {
        // Proves that the port is free, then gives it up again at the end of the block, before the
        // look-up tries to connect.
        const LoopbackTelnetServer probe(QStringLiteral("127.0.0.1"), 2000);
        if (!probe.listening())
            GTEST_SKIP() << "port 2000 on 127.0.0.1 is taken";
    }
    lookups->Search_Found = true;
    EXPECT_FALSE(lookups->Search_UALR(QStringLiteral("W1AW")));
    // The connect wait is limited by a number of event passes, not by a clock.
    EXPECT_EQ(events.count(), 3000);
    EXPECT_EQ(shown(), QStringList{"SYS:Could not connect to UALR."});
    EXPECT_FALSE(lookups->UALRS.winsockLoaded());
    EXPECT_FALSE(lookups->Search_Found);
}

} // namespace
