#include "app/station/StationFixture.h"
#include "support/LoopbackTelnetServer.h"
#include "support/ProcessStatus.h"

#include <QTimer>

#include <algorithm>
#include <cstdint>

namespace {

// Boxes that stay open, letting events run as the operator's modal box does, until
// the test releases them; answered from the script. They count the boxes open at once.
class HeldBoxes final : public Dialogs {
public:
    explicit HeldBoxes(ScriptedDialogs& script) : script_(script) {}

    std::function<bool()> released;
    std::function<void()> whileOpen; // runs on every pass while a box is open
    int open = 0;
    int mostOpen = 0;

    Answer messageBox(const QString& text, Buttons buttons, const QString& title, Icon icon) override
    {
        mostOpen = std::max(mostOpen, ++open);
        EXPECT_TRUE(waitFor(
            [&] {
                if (whileOpen)
                    whileOpen();
                return !released || released();
            },
            60000));
        const Answer answer = script_.messageBox(text, buttons, title, icon);
        --open;
        return answer;
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& proposed) override
    {
        return script_.inputBox(prompt, title, proposed);
    }
    std::optional<QString> openFileName(const QString& title, const QString& folder,
                                        const QString& filter) override
    {
        return script_.openFileName(title, folder, filter);
    }

private:
    ScriptedDialogs& script_;
};

// How far the stack has grown below where the test began, in bytes: the depth to which
// handlers have nested. (Under the address sanitizer locals may live off the stack.)
struct StackDepth {
    std::uintptr_t top = 0;
    std::uintptr_t deepest = 0;
    void note()
    {
        const char here = 0;
        const auto at = reinterpret_cast<std::uintptr_t>(&here);
        if (at < top)
            deepest = std::max(deepest, top - at);
    }
};

// An attended station validating through a university server that takes the query and
// never answers, and a peer that floods it with new call signs, one per segment.
struct AdmissionFlood : StationFixture {
    std::unique_ptr<LoopbackTelnetServer> university;
    QTcpSocket peer;
    HeldBoxes boxes{dialogs};
    StackDepth stack;

    void SetUp() override
    {
        qputenv("UALR_HOST", "127.0.0.1");
        StationFixture::SetUp();
        // The same station, with boxes that stay open.
        station.reset();
        const Station::Options options = stationOptions();
        StationPlatform held = platform();
        station = std::make_unique<Station>(StationPlatform{boxes, held.events, held.clock, held.dde,
                                                            held.tray, held.os, held.clipboard, held.viewer,
                                                            held.joystick, held.wave},
                                            options);
        station->endProgram = [this] { ++ended; };
        university = std::make_unique<LoopbackTelnetServer>(QStringLiteral("127.0.0.1"), 2000);
        if (!university->listening())
            GTEST_SKIP() << "port 2000 on 127.0.0.1 is taken: " << university->error().toStdString();
        // Held open until the test lets it end: one line without a marker, then closed.
        university->replyOnQuery = false;
        university->closeAfterReply = true;
        university->pieces = {QByteArray("Welcome\r\n")};
        folder.write(QStringLiteral("Quorvane.INI"), "[Quorvane]\r\nCallSign=W1AW\r\nAttended= 1\r\n"
                                                     "Call Server Method= 2\r\n[Mode]\r\nReceiver= 1\r\n");
        ASSERT_TRUE(station->Load());
        peer.connectToHost(QHostAddress::LocalHost, station->link.IPD.boundPort());
        ASSERT_TRUE(peer.waitForConnected(5000));
    }
    void TearDown() override { qunsetenv("UALR_HOST"); }

    static QString callSign(int i) { return QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0')); }
    QString entry(const QString& cs)
    {
        return station->settings.Read_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), cs,
                                          QString());
    }
};

TEST_F(AdmissionFlood, oneQuestionIsOpenAtATimeAndTheCallerInTheBoxIsAskedWhenItCloses)
{
    constexpr int Lines = 1000;
    const QString last = callSign(Lines - 1);
    const qint64 idleKiB = residentKiB(QCoreApplication::applicationPid());
    ASSERT_GT(idleKiB, 0);

    // The first caller's look-up holds the server; the second finds that side busy and
    // its question opens. The peer goes on meanwhile, every few milliseconds.
    int sent = 0;
    QTimer flood;
    QObject::connect(&flood, &QTimer::timeout, [&] {
        if (sent < Lines) {
            peer.write("CALLSIGN:" + callSign(sent++).toLatin1() + "\n\r");
            peer.flush();
        } else if (dialogs.asked().size() >= 2) {
            // Both questions are over: the held look-up may end now.
            flood.stop();
            university->sendNext();
        }
    });
    flood.start(3);

    bool floodDone = false;
    qint64 floodKiB = 0;
    dialogs.answerMessage(Dialogs::Answer::No);  // the question that was open
    dialogs.answerMessage(Dialogs::Answer::Yes); // the one asked after it
    // Every run the flood starts notes how deep it runs.
    const char top = 0;
    stack.top = reinterpret_cast<std::uintptr_t>(&top);
    station->receive.echo = [this](const QString&) { stack.note(); };
    boxes.released = [&] {
        if (floodDone)
            return true;
        if (sent < Lines || station->boxes.CallSign[0].text() != last)
            return false;
        settle(100);
        floodKiB = residentKiB(QCoreApplication::applicationPid());
        return floodDone = true;
    };

    ASSERT_TRUE(waitFor([&] { return !flood.isActive() && !station->lookups.Validate_Busy(); }, 90000));
    settle(100);
    EXPECT_TRUE(floodDone);
    // One box open at a time, and the runs of a thousand call signs nest no deeper than
    // a few of them would.
    EXPECT_EQ(boxes.mostOpen, 1);
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(stack.deepest, 256u * 1024) << "bytes of stack";
#endif
    EXPECT_EQ(university->connections(), 1);
    // The question that was open was for the second caller; the next one, for the
    // caller whose call sign stands in the box when it closed, and for no other.
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("VALIDATE CallSign"));
    EXPECT_TRUE(dialogs.asked()[0].text.startsWith(callSign(1) + QLatin1Char(' ')));
    EXPECT_EQ(dialogs.asked()[1].text, last +
                                           QStringLiteral(" is First Time Caller.  Do you want to allow ") +
                                           last + QStringLiteral(" Access?"));
    EXPECT_TRUE(station->state.Caller_Admitted);
    EXPECT_EQ(entry(last), QStringLiteral("Validated thru MANUAL"));
    EXPECT_TRUE(entry(callSign(1)).isEmpty());
    EXPECT_TRUE(entry(callSign(Lines - 2)).isEmpty());
    EXPECT_EQ(station->StatusBar1.Panels[1].caption(), QStringLiteral("CONNECTED TO:Validated thru MANUAL"));
    // Memory stays flat under the flood.
    EXPECT_LT(floodKiB, 3 * idleKiB) << "idle " << idleKiB << " KiB";
}

} // namespace
