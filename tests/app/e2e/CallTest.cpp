#include "LinkPorts.h"
#include "Node.h"
#include "app/station/Station.h"
#include "platform/core/QtEventPass.h"
#include "platform/dde/DdeClient.h"
#include "platform/desktop/TextViewer.h"
#include "platform/joystick/Joystick.h"
#include "platform/wave/WavePlayer.h"
#include "support/FakeClipboard.h"
#include "support/FakeClock.h"
#include "support/FakeOsVersion.h"
#include "support/FakeTrayShell.h"
#include "support/FakeWaveSink.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One station without its window, on its own address and the real link ports, with
// its own stand-in voice program. The window's timers are stepped by the test.
struct StationNode {
    StationNode(const QString& folder, const QString& address, const QByteArray& settings)
        : phone(folder, address), dde(folder + QStringLiteral("/dde")),
          joystick(folder + QStringLiteral("/js0"))
    {
        QFile ini(folder + QStringLiteral("/Quorvane.INI"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(settings);
        Station::Options options;
        options.folder = folder;
        options.ports.address = address;
        options.startTimers = false;
        station = std::make_unique<Station>(
            StationPlatform{dialogs, events, clock, dde, tray, os, clipboard, viewer, joystick, wave},
            options);
    }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(phone.folder() + QLatin1Char('/') + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QByteArray log() const
    {
        QFile f(phone.folder() + QStringLiteral("/Log.INI"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList received() const
    {
        return station->receive.Rcv.items().filter(QRegularExpression(QStringLiteral("^RCV:")));
    }
    // The address poll, run until the caller's address reads as expected.
    [[nodiscard]] bool pollUntil(const QString& address)
    {
        return waitFor([&] {
            station->iphone.GetIP_Timer();
            return station->boxes.CurrentIP.text() == address;
        });
    }

    Node phone;
    ScriptedDialogs dialogs;
    QtEventPass events;
    FakeClock clock;
    FakeTrayShell tray;
    FakeOsVersion os;
    FakeClipboard clipboard;
    TextViewer viewer;
    DdeClient dde;
    // No joystick at this path; waves go to a recording sink.
    Joystick joystick;
    FakeWaveSink sound;
    WavePlayer wave{sound};
    std::unique_ptr<Station> station;
};

struct Call : ::testing::Test {
    TempFolder root;
    std::unique_ptr<StationNode> a;
    std::unique_ptr<StationNode> b;

    void SetUp() override
    {
        requireLinkPorts();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QByteArray receiveCalls = "[Mode]\r\nReceiver= 1\r\n";
        a = std::make_unique<StationNode>(root.file(QStringLiteral("a")), QStringLiteral("127.0.0.1"),
                                          "[Quorvane]\r\nCallSign=AA1AA\r\n" + receiveCalls);
        b = std::make_unique<StationNode>(root.file(QStringLiteral("b")), QStringLiteral("127.0.0.2"),
                                          "[Quorvane]\r\nCallSign=bb2bb\r\n" + receiveCalls);
        // Each lists the other, B with a greeting file of its own.
        a->write(QStringLiteral("Users.INI"), "[ValidUsers]\r\nBB2BB=Club station\r\n");
        b->write(QStringLiteral("Users.INI"), "[ValidUsers]\r\nAA1AA=Validated thru QRZ\r\n");
        b->write(QStringLiteral("WELCOME.TXT"), "Welcome to the club\r\n73\r\n");
        for (StationNode* n : {a.get(), b.get()}) {
            ASSERT_TRUE(n->phone.startStandin());
            ASSERT_TRUE(n->station->Load());
        }
    }

    // A's caller rings from B's address; A links to B and both exchange call signs.
    void ring()
    {
        a->phone.tellStandin("call 127.0.0.2");
        ASSERT_TRUE(a->pollUntil(QStringLiteral("127.0.0.2")));
        ASSERT_TRUE(waitFor([&] { return !b->station->boxes.CallSign[0].text().isEmpty(); }));
    }
    void typeOnA(int box, const QString& text)
    {
        a->station->textTab.Snd[box].setText(text);
        int key = TextEntry::Enter;
        a->station->textTab.Snd_KeyPress(box, key);
    }
};

TEST_F(Call, aListedCallerIsAdmittedGreetedChatsAndHangsUp)
{
    ring();

    // Each node admits the other from its list; B's voice program is told to answer.
    ASSERT_TRUE(
        waitFor([&] { return a->station->state.Caller_Admitted && b->station->state.Caller_Admitted; }));
    EXPECT_EQ(b->station->boxes.CallSign[0].text(), QStringLiteral("AA1AA"));
    EXPECT_EQ(b->station->StatusBar1.Panels[1].caption(), QStringLiteral("CONNECTED TO:Validated thru QRZ"));
    EXPECT_EQ(a->station->StatusBar1.Panels[1].caption(), QStringLiteral("CONNECTED TO:Club station"));
    EXPECT_TRUE(b->log().contains("=Action:PreValidate User:AA1AA"));
    EXPECT_TRUE(waitFor([&] { return b->phone.standinSaid().contains("Connect -> OK"); }));

    // A hears B's greeting, in order and in upper case, and then B's file.
    const QStringList greeting = {
        QStringLiteral("RCV:CONNECTED TO QUORVANE"),
        QStringLiteral("RCV:INFO:QUORVANE NOT ATTENDED"),
        QStringLiteral("RCV:INFO:REMOTE RADIO NOT AVAILABLE"),
        QStringLiteral("RCV:INFO:REMOTE TNC NOT AVAILABLE"),
        QStringLiteral("RCV:INFO:REMOTE DTMF NOT AVAILABLE"),
        QStringLiteral("RCV:INFO:YOU HAVE CONNECTED TO:BB2BB"),
        QStringLiteral("RCV:INFO:PLEASE REMEMBER TO ID AS APPROPRIATE."),
        QStringLiteral("RCV:INFO:QUORVANE - VERSION:5.0.84"),
        QStringLiteral("RCV:INFO:WELCOME TO THE CLUB"),
        QStringLiteral("RCV:INFO:73"),
    };
    ASSERT_TRUE(waitFor([&] { return a->received().contains(QStringLiteral("RCV:INFO:73")); }));
    EXPECT_EQ(a->received(), greeting) << a->received().join(QLatin1Char('\n')).toStdString();

    // A chats; B shows it.
    typeOnA(0, QStringLiteral("good evening from aa1aa"));
    EXPECT_TRUE(
        waitFor([&] { return b->received().contains(QStringLiteral("RCV:CHAT:GOOD EVENING FROM AA1AA")); }));

    // A's caller hangs up: A's poll ends the link, and B sees its caller gone.
    a->phone.tellStandin("hangup");
    ASSERT_TRUE(a->pollUntil(QString()));
    EXPECT_TRUE(waitFor([&] { return b->station->boxes.CallSign[0].text().isEmpty(); }));
    for (StationNode* n : {a.get(), b.get()}) {
        EXPECT_FALSE(n->station->state.Caller_Admitted);
        EXPECT_EQ(n->station->StatusBar1.Panels[1].caption(), QStringLiteral("Waiting...."));
        EXPECT_TRUE(n->log().contains("=Action:Disconnect\r\n"));
    }
}

TEST_F(Call, aCallerTheOtherNodeDoesNotListIsRefusedAndItsCommandsAreOnlyShown)
{
    b->write(QStringLiteral("Users.INI"), "[ValidUsers]\r\n");
    ring();
    ASSERT_TRUE(waitFor([&] { return b->log().contains("=Action:No Validation User:AA1AA"); }));
    EXPECT_FALSE(b->station->state.Caller_Admitted);
    EXPECT_TRUE(waitFor([&] { return b->phone.standinSaid().contains("Disconnect -> OK"); }));
    EXPECT_EQ(b->station->StatusBar1.Panels[1].caption(), QStringLiteral("CONNECTED TO:AA1AA"));

    // The link stays up; B shows A's message instead of raising it, and does not answer.
    typeOnA(1, QStringLiteral("are you there"));
    typeOnA(0, QStringLiteral("after the message"));
    ASSERT_TRUE(
        waitFor([&] { return b->received().contains(QStringLiteral("RCV:CHAT:AFTER THE MESSAGE")); }));
    EXPECT_TRUE(b->received().contains(QStringLiteral("RCV:MSGBOX:ARE YOU THERE")));
    EXPECT_TRUE(b->dialogs.asked().empty());
    settle(100);
    EXPECT_FALSE(a->received().contains(QStringLiteral("RCV:INFO:SYSTEM NOT ATTENDED.")));
    EXPECT_FALSE(a->received().contains(QStringLiteral("RCV:CONNECTED TO QUORVANE")));
}

} // namespace
