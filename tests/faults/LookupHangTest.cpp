#include "FaultFixture.h"

#include "support/LoopbackHttpServer.h"

namespace {

// The look-up server takes the request and never answers. The first caller gives up
// and a second, listed caller arrives while the look-up still waits.
struct LookupHang : FaultFixture {
    LoopbackHttpServer web;

    void SetUp() override
    {
        FaultFixture::SetUp();
        ASSERT_TRUE(web.listening());
        web.reply(QStringLiteral("/hang"), {LoopbackHttpServer::Mode::NeverAnswer, {}, 200});
        station->lookup.ValMthd.setIndex(Admission::QRZ);
        station->settings.Write_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("CallSign"),
                                    QStringLiteral("QRZ URL"), web.url(QStringLiteral("/hang")));
        folder.write(QStringLiteral("Users.INI"), "[ValidUsers]\r\nK7XYZ=Club station\r\n");
        station->lookups.setReplyLimit(2000);
    }
};

TEST_F(LookupHang, aSecondCallerIsServedWhileTheLookUpWaitsAndTheLookUpEndsAfterItsLimit)
{
    QTcpSocket* first = connectPeer();
    ASSERT_TRUE(first);
    QTcpSocket* second = nullptr;
    QByteArray heard;
    bool secondAdmitted = false;
    bool started = false;
    // Inside the look-up's wait, as the events come: the first caller leaves, the
    // second connects and announces itself.
    events.onPass([&](long) {
        if (started || !station->lookups.Validate_Busy() || web.requests().empty())
            return;
        started = true;
        first->abort();
        ASSERT_TRUE(waitFor([&] { return !station->link.IPD.isConnected(1); }));
        second = connectPeer();
        ASSERT_TRUE(second);
        announce(*second, "K7XYZ");
        secondAdmitted = waitFor([&] { return station->state.Caller_Admitted; });
        EXPECT_TRUE(receives(*second, heard, "INFO:Quorvane - Version:5.0.84")) << heard.toStdString();
    });
    announce(*first, "K1ABC");
    ASSERT_TRUE(waitFor([&] { return second && !station->lookups.Validate_Busy(); }, 20000));
    EXPECT_TRUE(secondAdmitted);
    EXPECT_TRUE(heard.contains("CONNECTED TO QUORVANE\n\r")) << heard.toStdString();
    EXPECT_TRUE(waitShown(QStringLiteral("SYS:Look-up server did not answer within 2 s: look-up ended.")));

    // The first caller's run acts no further; the second stays admitted and listed as it was.
    settle(100);
    EXPECT_TRUE(station->state.Caller_Admitted);
    EXPECT_EQ(station->boxes.CallSign[0].text(), QStringLiteral("K7XYZ"));
    EXPECT_TRUE(listed(QStringLiteral("K1ABC")).isEmpty());
    EXPECT_EQ(listed(QStringLiteral("K7XYZ")), QStringLiteral("Club station"));

    // The next unlisted caller is looked up again rather than refused at once.
    station->link.ResetBn.click();
    QTcpSocket* third = connectPeer();
    ASSERT_TRUE(third);
    const size_t asked = web.requests().size();
    announce(*third, "K2DEF");
    EXPECT_TRUE(waitFor([&] { return web.requests().size() > asked; }));
    EXPECT_TRUE(waitFor([&] { return !station->lookups.Validate_Busy(); }, 20000));
}

} // namespace
