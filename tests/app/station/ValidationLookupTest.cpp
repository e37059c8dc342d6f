/*
 * Admits callers by setting the remote call sign box and follows the result through the HTTP
 * request, the receive list, the look-up list and Users.INI. The fixture serves two canned pages,
 * and serve() chooses which one the next look-up fetches by rewriting the QRZ URL setting. It has
 * to be called before the call sign is set, because that assignment runs the look-up to its end.
 */
#include "StationFixture.h"

#include "support/LoopbackHttpServer.h"

namespace {

// Caller admission validating an unlisted caller through the station's real look-ups,
// against a loopback QRZ service.
struct ValidationLookup : StationFixture {
    void SetUp() override
    {
        // The base set-up comes first, since the folder and station used below belong to it.
        StationFixture::SetUp();
        ASSERT_TRUE(web.listening());
        web.page(QStringLiteral("/found"), "1 match was returned\n<pre>  Callsign: K1ABC\n\rName: John\n\r");
        web.page(QStringLiteral("/none"), "<html>K9ZZZ not found</html>");
        // Method 0 is the QRZ look-up. The file must exist before Load reads it.
        folder.write(QStringLiteral("Quorvane.INI"),
                     "[Quorvane]\r\nCallSign=W1AW\r\nCall Server Method= 0\r\n");
        ASSERT_TRUE(station->Load());
    }
    // Changes the setting on the loaded station. No reload is needed, as the URL takes effect at
    // the next look-up.
    void serve(const char* path)
    {
        station->settings.Write_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("CallSign"),
                                    QStringLiteral("QRZ URL"), web.url(QLatin1String(path)));
    }
    QString entry(const char* cs)
    {
        return station->settings.Read_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"),
                                          QLatin1String(cs), QString());
    }
    bool shown(const char* line) const { return station->receive.Rcv.items().contains(QLatin1String(line)); }

    LoopbackHttpServer web;
};

TEST_F(ValidationLookup, anUnlistedCallerFoundByTheLookUpIsListedAndItsRecordShown)
{
    serve("/found");
    station->boxes.CallSign[0].setText(QStringLiteral("k1abc"));
    EXPECT_TRUE(shown("SYS:Caller FOUND in QRZ"));
    EXPECT_EQ(entry("K1ABC"), QStringLiteral("Validated thru QRZ"));
    // The row of 18 asterisks is as long as the heading "Validated from QRZ". The name is served
    // as "John" and listed in capitals.
    EXPECT_EQ(
        station->lookups.ValLst.items(),
        (QStringList{"Validated from QRZ", QString(18, QLatin1Char('*')), "CALLSIGN: K1ABC", "NAME: JOHN"}));
    ASSERT_EQ(web.requests().size(), 1u);
    // The call sign was set in lower case but is sent, and stored in Users.INI, in capitals.
    EXPECT_EQ(web.requests()[0].body, "call=K1ABC&myzip= &submit Search&form_name=callsign");

    // The next run starts from an empty list; a caller the service does not know is not listed.
    serve("/none");
    station->boxes.CallSign[0].setText(QStringLiteral("K9ZZZ"));
    EXPECT_TRUE(shown("SYS:Caller NOT FOUND in QRZ"));
    EXPECT_TRUE(station->lookups.ValLst.items().isEmpty());
    EXPECT_FALSE(station->lookups.Validate_Found);
    EXPECT_TRUE(entry("K9ZZZ").isEmpty());
}

} // namespace
