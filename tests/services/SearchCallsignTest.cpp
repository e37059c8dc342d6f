#include "LookupsFixture.h"

#include "support/LoopbackTelnetServer.h"

namespace {

class SearchCallsignTest : public LookupsFixture {
protected:
    void enter(const QString& text)
    {
        // The handler takes no argument, so the box must hold the text before it runs.
        lookups->SrchCall.setText(text);
        lookups->SrchCall_Enter();
    }
};

TEST_F(SearchCallsignTest, eachServiceFindsAndListsTheCallSign)
{
    LoopbackTelnetServer ualr(QStringLiteral("127.0.0.1"), 2000);
    if (!ualr.listening())
        GTEST_SKIP() << "port 2000 on 127.0.0.1 is taken";
    ualr.pieces = {QByteArray("1 RECORDS\r\nW1AW HIRAM\r\n")};
    web.page(QLatin1String(QrzPath), Pages::QrzFound);
    web.page(QLatin1String(HamCallPath), Pages::HamCallFound);
    QList<bool> hourglass;
    QObject::connect(&pointer, &MousePointer::changed,
                     [&] { hourglass << (pointer.shape() == MousePointer::Shape::Hourglass); });

    const struct {
        int method;
        QStringList lines;
        QString firstListed;
    } cases[] = {
        {LookupMethod::QRZ,
         {"SYS:Searching for Callsign in QRZ", "SYS:Caller FOUND in QRZ"},
         "Validated from QRZ"},
        {LookupMethod::BuckMaster,
         {"SYS:Searching for Callsign in BUCKMASTER", "SYS:Callsign FOUND in BuckMaster"},
         "LOGO"},
        {LookupMethod::UALR,
         {"SYS:Searching for Callsign in UALR", "SYS:Callsign FOUND in UALR"},
         "Validated from UALR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        receive.Rcv.clear();
        lookups->SrchLst.addItem(QStringLiteral("from the last search"));
        useMethod(c.method);
        enter(QStringLiteral(" w1aw "));
        EXPECT_EQ(shown(), c.lines);
        EXPECT_EQ(lookups->SrchLst.item(0), c.firstListed);
        EXPECT_EQ(lookups->SrchCall.text(), QStringLiteral(" w1aw ")); // the box keeps its text
    }
    EXPECT_EQ(web.requests()[0].body, "call=W1AW&myzip= &submit Search&form_name=callsign");
    EXPECT_EQ(ualr.received(), QByteArray("W1AW\n\r"));
    EXPECT_EQ(hourglass, (QList<bool>{true, false, true, false, true, false}));
    // A search writes nothing about the call sign.
    EXPECT_FALSE(folder.exists(QStringLiteral("Users.INI")));
    EXPECT_FALSE(folder.exists(QStringLiteral("Log.INI")));
}

TEST_F(SearchCallsignTest, enterWithoutTextOrMethodSearchesNothing)
{
    useMethod(LookupMethod::None);
    lookups->SrchLst.addItem(QStringLiteral("old"));
    enter(QString());
    EXPECT_EQ(lookups->SrchLst.listCount(), 1); // empty box: nothing at all
    enter(QStringLiteral("W1AW"));
    EXPECT_EQ(lookups->SrchLst.listCount(), 0); // "None": the list emptied, no line
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(web.requests().empty());
}

TEST_F(SearchCallsignTest, blanksOnlySearchesTheEmptyCallSign)
{
    web.page(QLatin1String(QrzPath), Pages::QrzNotFound);
    useMethod(LookupMethod::QRZ);
    // Three blanks are not an empty box, so the search goes ahead. Trimming then leaves nothing to
    // put after "call=".
    enter(QStringLiteral("   "));
    ASSERT_EQ(web.requests().size(), 1u);
    EXPECT_EQ(web.requests()[0].body, "call=&myzip= &submit Search&form_name=callsign");
    EXPECT_EQ(shown(), (QStringList{"SYS:Searching for Callsign in QRZ", "SYS:CallSign NOT FOUND in QRZ"}));
}

TEST_F(SearchCallsignTest, secondEnterWhileASearchWaitsIsNotFoundAtOnce)
{
    web.reply(QLatin1String(QrzPath), {LoopbackHttpServer::Mode::NeverAnswer, {}, 200});
    useMethod(LookupMethod::QRZ);
    bool again = false;
    events.onPass([&](long) {
        // Waits until the first request has arrived, so that the second Enter falls into a running
        // search. The flag keeps later passes from entering again.
        if (again || web.requests().empty())
            return;
        again = true;
        enter(QStringLiteral("K1ABC"));
        // The server never answers, so the first search needs this cancel to end.
        lookups->SrchCan.click();
    });
    enter(QStringLiteral("W1AW"));
    // The second search starts and fails inside the first one, so its two lines lie between the
    // first search's own two. It sends no request.
    EXPECT_EQ(shown(), (QStringList{"SYS:Searching for Callsign in QRZ", "SYS:Searching for Callsign in QRZ",
                                    "SYS:CallSign NOT FOUND in QRZ", "SYS:CallSign NOT FOUND in QRZ"}));
    EXPECT_EQ(web.requests().size(), 1u);
}

} // namespace
