#include "LookupsFixture.h"

#include "support/WaitFor.h"

namespace {

using Mode = LoopbackHttpServer::Mode;

class WebLookupTest : public LookupsFixture {
protected:
    // The two rows that end a list made from a HamCall page and tell the user where the page was
    // saved. They appear for a found call sign and also for one that is not in the database.
    QStringList location() const
    {
        return {QStringLiteral("Use your Web Browser and Open File:"),
                QStringLiteral(": ") + folder.path() + QStringLiteral("/CALLSIGN.HTM")};
    }
    const QString stars = QString(18, QLatin1Char('*'));
};

TEST_F(WebLookupTest, firstLookUpWritesItsServiceDefaultsAndPostsTheForm)
{
    web.page(QLatin1String(QrzPath), Pages::QrzNotFound);
    web.page(QLatin1String(HamCallPath), Pages::HamCallWasNotFound);
    // An empty key counts as missing.
    settings.Write_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("CallSign"), QStringLiteral("QRZ Post"),
                       QString());

    useMethod(LookupMethod::QRZ);
    EXPECT_FALSE(lookups->Validate_Web_QRZ(QStringLiteral("W1AW")));
    EXPECT_EQ(read(QStringLiteral("QRZ URL")), web.url(QLatin1String(QrzPath)));
    EXPECT_EQ(read(QStringLiteral("QRZ Post")),
              QStringLiteral("call=|&myzip= &submit Search&form_name=callsign"));
    EXPECT_EQ(read(QStringLiteral("HAMCALL URL")), QStringLiteral("NOTFOUND"));

    // Which service is asked follows the method, not the operation's name.
    useMethod(LookupMethod::BuckMaster);
    EXPECT_FALSE(lookups->Validate_Web_QRZ(QStringLiteral("w1aw/p")));
    EXPECT_EQ(read(QStringLiteral("HAMCALL Post")), QStringLiteral("entry=|&submit=Look up Callsign"));

    ASSERT_EQ(web.requests().size(), 2u);
    const auto& qrz = web.requests()[0];
    EXPECT_EQ(qrz.requestLine, QByteArray("POST ") + QrzPath + " HTTP/1.0");
    EXPECT_EQ(qrz.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(qrz.body, "call=W1AW&myzip= &submit Search&form_name=callsign");
    EXPECT_EQ(web.requests()[1].requestLine, QByteArray("POST ") + HamCallPath + " HTTP/1.0");
    EXPECT_EQ(web.requests()[1].body, "entry=w1aw/p&submit=Look up Callsign"); // the call sign unchanged
}

TEST_F(WebLookupTest, storedTemplatesAreUsedAsStored)
{
    web.page(QStringLiteral("/other"), Pages::QrzNotFound);
    auto store = [&](const char* key, const QString& value) {
        settings.Write_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("CallSign"), QLatin1String(key),
                           value);
    };
    store("QRZ URL", web.url(QStringLiteral("/other")));
    store("QRZ Post", QStringLiteral("a=|&b=|"));
    useMethod(LookupMethod::QRZ);
    EXPECT_FALSE(lookups->Search_Web_QRZ(QStringLiteral("K1ABC")));
    ASSERT_EQ(web.requests().size(), 1u);
    EXPECT_EQ(web.requests()[0].body, "a=K1ABC&b=|");

    // A call sign cannot add fields of its own to the form.
    EXPECT_FALSE(lookups->Search_Web_QRZ(QStringLiteral("K1ABC&call=W1AW %")));
    ASSERT_EQ(web.requests().size(), 2u);
    EXPECT_EQ(web.requests()[1].body, "a=K1ABC%26call%3DW1AW%20%25&b=|");

    // Latin-1 letters go out as their Latin-1 bytes, the character set the pages are
    // read in, byte for byte.
    EXPECT_FALSE(lookups->Search_Web_QRZ(QStringLiteral("ST\u00DFE/\u00C9")));
    ASSERT_EQ(web.requests().size(), 3u);
    EXPECT_EQ(web.requests()[2].body, "a=ST%DFE/%C9&b=|");

    // Without "|" nothing is sent and the look-up is not found.
    store("QRZ Post", QStringLiteral("call=K1ABC"));
    EXPECT_FALSE(lookups->Search_Web_QRZ(QStringLiteral("K1ABC")));
    EXPECT_FALSE(lookups->HTTPS.winsockLoaded());
    settle(50);
    EXPECT_EQ(web.requests().size(), 3u);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(WebLookupTest, qrzRecordIsListedFiveLinesForAdmissionAndWholeForTheSearch)
{
    web.page(QLatin1String(QrzPath), Pages::QrzFound);
    useMethod(LookupMethod::QRZ);

    EXPECT_TRUE(lookups->Validate_Web_QRZ(QStringLiteral("W1AW")));
    EXPECT_TRUE(lookups->Validate_Found);
    EXPECT_EQ(lookups->ValLst.items(),
              (QStringList{"Validated from QRZ", stars, "CALLSIGN: W1AW", "NAME: HIRAM", "STREET: 225 MAIN",
                           "CITY: NEWINGTON", "STATE: CT"}));

    EXPECT_TRUE(lookups->Search_Web_QRZ(QStringLiteral("W1AW")));
    // The search goes on past the fifth line: COUNTRY and the empty rest after the last line break
    // are listed as well.
    EXPECT_EQ(lookups->SrchLst.items(),
              (QStringList{"Validated from QRZ", stars, "CALLSIGN: W1AW", "NAME: HIRAM", "STREET: 225 MAIN",
                           "CITY: NEWINGTON", "STATE: CT", "COUNTRY: USA", ""}));
    EXPECT_FALSE(lookups->Validate_Busy());
    EXPECT_FALSE(lookups->Search_Busy());
    EXPECT_FALSE(lookups->HTTP1.winsockLoaded());
}

TEST_F(WebLookupTest, unrecognisedOrNotFoundPagesGiveNotFound)
{
    const struct {
        int method;
        QByteArray page;
    } cases[] = {
        {LookupMethod::QRZ, Pages::QrzNotFound},
        {LookupMethod::QRZ, Pages::QrzNeither},
        {LookupMethod::BuckMaster, Pages::HamCallWasNotFound},
        {LookupMethod::BuckMaster, Pages::HamCallNotInDatabase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        web.page(QLatin1String(c.method == LookupMethod::QRZ ? QrzPath : HamCallPath), c.page);
        useMethod(c.method);
        // A search that follows a found one reports the new result.
        lookups->Search_Found = true;
        lookups->SrchLst.clear();
        EXPECT_FALSE(lookups->Search_Web_QRZ(QStringLiteral("W9XYZ")));
        if (c.page == Pages::HamCallNotInDatabase)
            EXPECT_EQ(lookups->SrchLst.items(),
                      (QStringList{"W9XYZ", "LATITUDE 0 LONGITUDE 0"} + location()));
        else
            EXPECT_TRUE(lookups->SrchLst.items().isEmpty());
    }
}

TEST_F(WebLookupTest, hamCallPageBecomesTheLocationPageWithAbsoluteLinks)
{
    web.page(QLatin1String(HamCallPath), Pages::HamCallFound);
    useMethod(LookupMethod::BuckMaster);
    EXPECT_TRUE(lookups->Validate_Web_BuckMaster(QStringLiteral("W1AW")));
    EXPECT_EQ(lookups->ValLst.items(), (QStringList{"LOGO", "W1AW", "HIRAM PERCY MAXIM", "NEWINGTON, CT",
                                                    "LATITUDE 41.7 LONGITUDE -72.7"} +
                                        location()));
    const QByteArray file = folder.read(QStringLiteral("CALLSIGN.HTM"));
    EXPECT_TRUE(file.startsWith("<HTML><BODY><A HREF" + hamCallPrefix().toLatin1() +
                                "IMAGES/LOGO.GIF\">LOGO</A><IMG SRC" + hamCallPrefix().toLatin1() +
                                "PICS/X.GIF>\n"));
    EXPECT_TRUE(file.endsWith("</BODY></HTML>\r\n"));
    EXPECT_EQ(lookups->Validate_Page().toLatin1() + "\r\n", file);
}

TEST_F(WebLookupTest, cancelEndsAWaitingSearchAsNotFound)
{
    // The match text arrives but the page never ends. The search must still end as not found,
    // because a page is not judged before it is complete.
    web.reply(QLatin1String(QrzPath), {Mode::NeverEnd, QByteArray("<P>1 MATCH WAS RETURNED\n"), 200});
    useMethod(LookupMethod::QRZ);
    lookups->SrchCall.setText(QStringLiteral("w1aw"));
    events.onPass([&](long) {
        // "MORE" is not part of the body given above, so it comes from the server's NeverEnd mode.
        // Waiting for it places the cancel after the match text has been received.
        if (lookups->Search_Page().contains(QLatin1String("MORE")))
            lookups->SrchCan.click();
    });
    lookups->SrchCall_Enter();
    EXPECT_EQ(shown(), (QStringList{"SYS:Searching for Callsign in QRZ", "SYS:CallSign NOT FOUND in QRZ"}));
    EXPECT_FALSE(lookups->HTTPS.busy());
    EXPECT_TRUE(lookups->SrchLst.items().isEmpty());

    // Without a waiting search, "Cancel" only clears the flags.
    lookups->SrchCan.click();
    EXPECT_EQ(shown().size(), 2);
}

TEST_F(WebLookupTest, failedRequestsEndTheLookUpAsNotFound)
{
    web.page(QStringLiteral("/big"), QByteArray("1 MATCH WAS RETURNED ") + QByteArray(6000, 'x'));
    web.reply(QStringLiteral("/silent"), {Mode::NeverAnswer, {}, 200});
    web.reply(QStringLiteral("/broken"), {Mode::Status, {}, 500});
    lookups->HTTP1.setMaxReplyBytes(5000);
    lookups->HTTP1.setTimeoutMs(300);
    useMethod(LookupMethod::QRZ);
    for (const char* path : {"/big", "/silent", "/broken", "refused"}) {
        SCOPED_TRACE(path);
        const QString url = QLatin1String(path) == QLatin1String("refused")
                                ? QStringLiteral("http://127.0.0.1:1/x")
                                : web.url(QLatin1String(path));
        settings.Write_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("CallSign"),
                           QStringLiteral("QRZ URL"), url);
        lookups->Validate_Found = false;
        EXPECT_FALSE(lookups->Validate_Web_QRZ(QStringLiteral("W1AW")));
        EXPECT_FALSE(lookups->HTTP1.winsockLoaded());
        EXPECT_TRUE(lookups->ValLst.items().isEmpty());
    }
    // The page over the cap is told once.
    EXPECT_EQ(shown(), QStringList{"SYS:Look-up reply too long (over 5000 bytes): look-up ended."});
}

// Past the reply limit the look-up ends as not found; its notice says whether the
// server said nothing or its reply came in part and did not finish.
TEST_F(WebLookupTest, aLookUpPastTheLimitSaysWhetherAnyOfTheReplyCame)
{
    struct Case {
        const char* name;
        LoopbackHttpServer::Reply reply;
        const char* notice;
    };
    const QByteArray page =
        "<HTML><BODY><P>1 MATCH WAS RETURNED</P>" + QByteArray(140, 'x') + "</BODY></HTML>";
    const Case cases[] = {
        {"silent",
         {Mode::NeverAnswer, {}, 200},
         "SYS:Look-up server did not answer within 1 s: look-up ended."},
        // One byte every 20 ms: the status line and a header come, not the page.
        {"slow", {Mode::Trickle, page, 200}, "SYS:Look-up reply did not finish within 1 s: look-up ended."},
        {"endless",
         {Mode::NeverEnd, page, 200},
         "SYS:Look-up reply did not finish within 1 s: look-up ended."},
    };
    lookups->setReplyLimit(1000);
    useMethod(LookupMethod::QRZ);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web.reply(QLatin1String(QrzPath), c.reply);
        receive.Rcv.clear();
        EXPECT_FALSE(lookups->Validate_Web_QRZ(QStringLiteral("W1AW")));
        EXPECT_EQ(shown(), QStringList{QLatin1String(c.notice)});
        EXPECT_TRUE(lookups->ValLst.items().isEmpty());
        EXPECT_FALSE(lookups->HTTP1.winsockLoaded());
    }
}

TEST_F(WebLookupTest, methodSwitchedWhileWaitingLeavesThePageUnevaluated)
{
    web.reply(QLatin1String(QrzPath), {Mode::NeverEnd, QByteArray(Pages::QrzFound), 200});
    web.page(QStringLiteral("/found"), Pages::QrzFound);
    settings.Write_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("CallSign"), QStringLiteral("QRZ URL"),
                       web.url(QStringLiteral("/found")));
    useMethod(LookupMethod::QRZ);
    events.onPass([&](long) { useMethod(LookupMethod::UALR); });
    EXPECT_FALSE(lookups->Validate_Web_QRZ(QStringLiteral("W1AW")));
    EXPECT_TRUE(lookups->ValLst.items().isEmpty());
    EXPECT_EQ(web.requests().size(), 1u); // built for the old method
}

TEST_F(WebLookupTest, sidesWaitOneInsideTheOtherAndASideTakesOneLookUpAtATime)
{
    web.reply(QLatin1String(QrzPath), {Mode::NeverEnd, QByteArray("<P>START\n"), 200});
    web.page(QStringLiteral("/found"), Pages::QrzFound);
    useMethod(LookupMethod::QRZ);
    bool inner = false;
    bool innerFound = false;
    bool secondSearch = true;
    events.onPass([&](long) {
        if (inner || !lookups->Search_Page().contains(QLatin1String("START")))
            return;
        inner = true;
        // A second search while one waits is refused at once.
        secondSearch = lookups->Search_Web_QRZ(QStringLiteral("K1ABC"));
        // An admission look-up runs to its end inside the waiting search.
        settings.Write_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("CallSign"),
                           QStringLiteral("QRZ URL"), web.url(QStringLiteral("/found")));
        innerFound = lookups->Validate_Web_QRZ(QStringLiteral("W1AW"));
        lookups->SrchCan.click();
    });
    EXPECT_FALSE(lookups->Search_Web_QRZ(QStringLiteral("W1AW")));
    EXPECT_TRUE(inner);
    EXPECT_FALSE(secondSearch);
    EXPECT_TRUE(innerFound);
    EXPECT_EQ(lookups->ValLst.listCount(), 7);
    EXPECT_EQ(web.requests().size(), 2u);
}

TEST_F(WebLookupTest, unloadEndsEveryWaitingLookUp)
{
    web.reply(QLatin1String(QrzPath), {Mode::NeverAnswer, {}, 200});
    useMethod(LookupMethod::QRZ);
    events.onPass([&](long n) {
        // Fifty passes into the wait, and on that pass alone, so that the unload happens once.
        if (n == 50)
            lookups->Unload_Lookups();
    });
    EXPECT_FALSE(lookups->Validate_Web_QRZ(QStringLiteral("W1AW")));
    EXPECT_FALSE(lookups->HTTP1.busy());
}

} // namespace
