#include "app/station/StationFixture.h"
#include "support/LoopbackHttpServer.h"

namespace {

const QByteArray Bom = "\xef\xbb\xbf";
const QByteArray QrzPage = "<html><body>1 match was returned\n"
                           "<pre>  Callsign: BAD1\n\rName: Anyone\n\r</pre></body></html>\n";

// Settings files that an editor saved with a byte-order mark in front: the station
// reads them as they read without it and keeps the mark where it stands.
struct EditorSavedFiles : StationFixture {
    LoopbackHttpServer web;

    void SetUp() override
    {
        StationFixture::SetUp();
        ASSERT_TRUE(web.listening());
        // QRZ would find every caller, the rejected one included.
        web.page(QStringLiteral("/qrz"), QrzPage);
        ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.INI"),
                                 Bom +
                                     "[Quorvane]\r\nCallSign=W1AW\r\nAttended= 0\r\nCall Server Method= 0\r\n"
                                     "[Mode]\r\nReceiver= 1\r\n[CallSign]\r\nQRZ URL=" +
                                     web.url(QStringLiteral("/qrz")).toLatin1() + "\r\n"));
        ASSERT_TRUE(folder.write(QStringLiteral("Users.INI"), Users));
    }
    // One call sign from the other node, and the caller gone again.
    bool call(const QString& cs)
    {
        station->boxes.CallSign[0].setText(cs);
        const bool admitted = station->state.Caller_Admitted;
        station->boxes.CallSign[0].setText(QString());
        return admitted;
    }

    const QByteArray Users = Bom + "[ValidUsers]\r\nW1PEER=Club\r\nBAD1=REJECT\r\n";
};

TEST_F(EditorSavedFiles, theListedCallerIsAdmittedTheRejectedOneRefusedAndNeitherLookedUp)
{
    ASSERT_TRUE(station->Load());
    // The call sign is read from behind the mark: nobody is asked for it.
    EXPECT_EQ(station->boxes.CallSign[1].text(), QStringLiteral("W1AW"));
    for (const auto& asked : dialogs.asked())
        EXPECT_NE(asked.text, QStringLiteral("Enter your CallSign")) << asked.text.toStdString();
    EXPECT_EQ(station->lookup.Get_Call_Server_Method(), 0);

    EXPECT_TRUE(call(QStringLiteral("W1PEER")));
    EXPECT_TRUE(rcv().contains(QStringLiteral("SYS:Caller FOUND in INI")));
    EXPECT_FALSE(call(QStringLiteral("BAD1")));
    EXPECT_FALSE(call(QStringLiteral("BAD1")));
    EXPECT_TRUE(web.requests().empty()) << "nobody was looked up";
    EXPECT_TRUE(log().contains("=Action:Disconnect User:Reject\r\n")) << log().constData();

    // The list is as the editor saved it; the main file has one section of each name
    // and its mark still in front.
    EXPECT_EQ(folder.read(QStringLiteral("Users.INI")), Users);
    const QByteArray main = folder.read(QStringLiteral("Quorvane.INI"));
    EXPECT_TRUE(main.startsWith(Bom + "[Quorvane]\r\nCallSign=W1AW\r\n")) << main.constData();
    EXPECT_EQ(main.count("[Quorvane]"), 1) << main.constData();
    EXPECT_EQ(main.count("CallSign="), 1) << main.constData();
}

} // namespace
