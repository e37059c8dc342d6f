#include "FaultFixture.h"

namespace {

// Internet Phone going away while the station waits for something else: the operator
// is told once, the program ends once, and nothing the station keeps is torn.
struct VoiceProgramFaults : FaultFixture {
    int boxes() const
    {
        return int(std::count_if(dialogs.asked().begin(), dialogs.asked().end(), [](const auto& a) {
            return a.text.startsWith(QStringLiteral("CAN'T FIND IPHONE"));
        }));
    }
    void expectEndedOnceAndFilesWhole()
    {
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(boxes(), 1);
        // A timer that ticks afterwards asks nothing more.
        station->iphone.GetIP_Timer();
        station->iphone.Join_IPhone_Topic();
        EXPECT_EQ(boxes(), 1);
        station->settings.Log_Action(QStringLiteral("Still Logging"), QString());
        EXPECT_TRUE(log().contains("=Action:System Startup"));
        EXPECT_TRUE(log().contains("=Action:Still Logging\r\n"));
    }
};

TEST_F(VoiceProgramFaults, goneDuringTheConnectWaitForACaller)
{
    bool gone = false;
    events.onPass([&](long) {
        if (!gone && station->state.Connect_Pending) {
            gone = true;
            iphone.reset();
            // The minute's join ticks inside the wait.
            station->iphone.Join_IPhone_Topic();
        }
    });
    // Nothing answers at the caller's address: the connect fails after the wait began.
    station->boxes.CurrentIP.setText(QStringLiteral("127.0.0.3"));
    EXPECT_TRUE(gone);
    // The wait has ended: the program is ending.
    EXPECT_TRUE(station->state.Ending);
    expectEndedOnceAndFilesWhole();
}

TEST_F(VoiceProgramFaults, goneDuringALookUpOfTheCaller)
{
    station->lookup.ValMthd.setIndex(Admission::QRZ);
    station->admission.Validate_Web_QRZ = [&](const QString&) {
        iphone.reset();
        return true;
    };
    QTcpSocket* peer = connectPeer();
    ASSERT_TRUE(peer);
    announce(*peer, "K5ABC");
    ASSERT_TRUE(waitFor([&] { return ended > 0; }));
    settle(50);
    expectEndedOnceAndFilesWhole();
    const QByteArray users = folder.read(QStringLiteral("Users.INI"));
    EXPECT_TRUE(users.isEmpty() || users.startsWith("[ValidUsers]\r\n")) << users.toStdString();
}

} // namespace
