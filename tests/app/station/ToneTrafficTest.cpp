#include "StationFixture.h"
#include "platform/core/QtEventPass.h"

#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A peer on its own thread with a plain blocking socket: it sends its call sign, then,
// while told to, floods the link with one line over and over; a single line can be
// put in between.
class FloodingPeer {
public:
    explicit FloodingPeer(quint16 port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        if (connected_)
            thread_ = std::thread([this] { run(); });
    }
    ~FloodingPeer()
    {
        stop_ = true;
        if (fd_ >= 0)
            ::shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    FloodingPeer(const FloodingPeer&) = delete;
    FloodingPeer& operator=(const FloodingPeer&) = delete;

    bool connected() const { return connected_; }
    void say(const QByteArray& line)
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        said_ += line + "\n\r";
    }
    // An empty line stops the flood.
    void flood(const QByteArray& line)
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        flood_.clear();
        for (int i = 0; i < 1000 && !line.isEmpty(); ++i)
            flood_ += line + "\n\r";
    }

private:
    void run()
    {
        while (!stop_) {
            QByteArray chunk;
            {
                const std::lock_guard<std::mutex> hold(mutex_);
                chunk = said_ + flood_;
                said_.clear();
            }
            if (chunk.isEmpty()) {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            for (qsizetype at = 0; at < chunk.size() && !stop_;) {
                const ssize_t n =
                    ::send(fd_, chunk.constData() + at, size_t(chunk.size() - at), MSG_NOSIGNAL);
                if (n <= 0)
                    return;
                at += n;
            }
        }
    }

    int fd_ = -1;
    bool connected_ = false;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    QByteArray said_;
    QByteArray flood_;
    std::thread thread_;
};

// A station on the window's real event pass and monotonic clock, its tones on the
// recording MIDI system with the default tone length, and an admitted peer.
struct ToneTraffic : StationFixture {
    QtEventPass realEvents;
    std::unique_ptr<FloodingPeer> peer;
    // Note-ons and note-offs of channel 1, as they were sent.
    std::vector<std::pair<bool, Steady::time_point>> notes;
    // Chat lines shown so far, and how many at each note.
    long chatShown = 0;
    std::vector<long> chatAtNote;

    void SetUp() override
    {
        StationFixture::SetUp();
        const Station::Options options = stationOptions();
        station = std::make_unique<Station>(StationPlatform{dialogs, realEvents, clock, dde, trayShell, os,
                                                            clipboard, viewer, joystick, wave},
                                            options);
        station->endProgram = [this] { ++ended; };

        storeCallSign("W1AW");
        midi.devices = {QStringLiteral("Synth A")};
        folder.write(QStringLiteral("DTMF.INI"), "[DTMF]\r\nDevice=Synth A\r\nENABLED= 1\r\n");
        ASSERT_TRUE(station->Load());
        ASSERT_EQ(station->tones.DTMF_Tone_Len, 1550);
        // Channel 1 is status 0x91 (note-on) and 0x81 (note-off).
        midi.onSend = [this](std::uint32_t message) {
            if ((message & 0xff) == 0x91 || (message & 0xff) == 0x81) {
                notes.emplace_back((message & 0xf0) == 0x90, Steady::now());
                chatAtNote.push_back(chatShown);
            }
        };
        station->receive.echo = [this](const QString& line) {
            if (line.startsWith(QStringLiteral("RCV:CHAT:")))
                ++chatShown;
        };

        peer = std::make_unique<FloodingPeer>(station->link.IPD.boundPort());
        ASSERT_TRUE(peer->connected());
        peer->say("CALLSIGN:K5ABC");
        ASSERT_TRUE(waitFor([&] { return station->boxes.CallSign[0].text() == QStringLiteral("K5ABC"); }));
        // Admission of that call sign is not this test's part.
        station->state.Caller_Admitted = true;
    }
    // The station goes before the event pass it runs on.
    void TearDown() override
    {
        peer.reset();
        station.reset();
        midi.onSend = nullptr;
    }

    // The lengths of the tones sounded so far, in seconds.
    std::vector<double> toneLengths() const
    {
        std::vector<double> lengths;
        for (std::size_t i = 0; i + 1 < notes.size(); ++i)
            if (notes[i].first && !notes[i + 1].first)
                lengths.push_back(
                    std::chrono::duration<double>(notes[i + 1].second - notes[i].second).count());
        return lengths;
    }
    // Sends one "RAD:5" line and waits for its tone to end; its length in seconds.
    double oneTone()
    {
        notes.clear();
        chatAtNote.clear();
        peer->say("RAD:5");
        EXPECT_TRUE(waitFor([&] { return toneLengths().size() == 1; }, 20000));
        return toneLengths().empty() ? 0 : toneLengths().front();
    }
};

// The length of a "RAD:" tone from its note-on to its note-off stays that of a quiet
// link while a peer floods the link with chat lines, and so do the Morse
// identification's dots, dashes and pauses; a peer flooding "RAD:" lines sounds one
// tone at a time, each of that length, the others dropped.
TEST_F(ToneTraffic, aToneKeepsItsLengthWhileAPeerFloodsTheLink)
{
    const double quiet = oneTone();
    ASSERT_GT(quiet, 0);

    peer->flood("CHAT:the quick brown fox jumps over the lazy dog 0123456789");
    ASSERT_TRUE(waitFor([&] { return chatShown >= 1000; }));
    const double chat = oneTone();
    const long shownDuringTone = chatAtNote.size() == 2 ? chatAtNote[1] - chatAtNote[0] : 0;
    // The Morse identification "ET" under the same flood: a dot, its pause, a dash.
    station->ident.wave.Wave_File[3].setText(QStringLiteral("ET"));
    notes.clear();
    station->ident.Do_DTMF_Id();
    ASSERT_EQ(notes.size(), 4u);
    auto seconds = [&](std::size_t from) {
        return std::chrono::duration<double>(notes[from + 1].second - notes[from].second).count();
    };
    const double dot = seconds(0);
    const double pause = seconds(1);
    const double dash = seconds(2);
    peer->flood(QByteArray());

    // The flood's lines follow one another inside the tones' waits; a timer among
    // them ends the flood, and what the link still holds is then taken.
    notes.clear();
    peer->flood("RAD:5");
    std::optional<Steady::time_point> floodEnd;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, [&] {
        peer->flood(QByteArray());
        floodEnd = Steady::now();
    });
    end.start(4000);
    ASSERT_TRUE(waitFor(
        [&] {
            return floodEnd && !station->tones.dtmf.Tone_Busy && !notes.empty() &&
                   Steady::now() - notes.back().second > 500ms;
        },
        30000));
    ASSERT_FALSE(notes.empty());
    const double window = std::chrono::duration<double>(notes.back().second - notes.front().second).count();
    const std::vector<double> flooded = toneLengths();

    const auto [shortest, longest] = std::minmax_element(flooded.begin(), flooded.end());
    std::printf("tone lengths: quiet %.3f s; chat flood %.3f s (%.2f of quiet, %ld chat lines shown "
                "meanwhile); RAD: flood %zu tones in %.1f s, %.3f to %.3f s (%.2f to %.2f of quiet)\n",
                quiet, chat, chat / quiet, shownDuringTone, flooded.size(), window,
                flooded.empty() ? 0 : *shortest, flooded.empty() ? 0 : *longest,
                flooded.empty() ? 0 : *shortest / quiet, flooded.empty() ? 0 : *longest / quiet);

    std::printf("Morse under the chat flood: dot %.3f s, pause %.3f s, dash %.3f s\n", dot, pause, dash);

    EXPECT_GE(quiet, 1.55);
    EXPECT_GE(dot, 0.25);
    EXPECT_LE(dot, 0.5);
    EXPECT_GE(pause, 0.25);
    EXPECT_LE(pause, 1.0);
    EXPECT_GE(dash, 0.5);
    EXPECT_LE(dash, 1.0);
    EXPECT_GE(chat, quiet / 2);
    EXPECT_LE(chat, quiet * 2);
    EXPECT_GT(shownDuringTone, 1000) << "chat lines are shown while the tone sounds";
    ASSERT_FALSE(flooded.empty());
    EXPECT_LE(double(flooded.size()), window / quiet + 1);
    for (std::size_t i = 0; i < flooded.size(); ++i) {
        EXPECT_GE(flooded[i], quiet / 2) << i;
        EXPECT_LE(flooded[i], quiet * 2) << i;
    }
}

} // namespace
