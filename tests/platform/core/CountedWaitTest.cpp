#include "platform/core/QtEventPass.h"
#include "support/CountingEventPass.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// A counted wait lasts its count in milliseconds of the loop's clock, however long its
// passes take: passes of 1 ms (a quiet window), passes that return at once (events
// pending all the time), and a pass inside which a handler runs long.
TEST(CountedWait, lastsItsCountInClockTimeWhateverThePassesTake)
{
    const struct {
        const char* name;
        int count;
        std::chrono::microseconds passTime;
        long longPass;                      // the pass whose handler runs long, 0 none
        std::chrono::microseconds longRun;  // how long it runs
        std::chrono::microseconds expected; // the wait's length in clock time
        long passes;                        // the passes it takes
    } cases[] = {
        {"quiet window", 1550, 1ms, 0, 0us, 1550ms, 1550},
        {"passes returning at once", 1550, 10us, 0, 0us, 1550ms, 155000},
        {"passes of 3 ms", 10, 3ms, 0, 0us, 12ms, 4},
        {"a handler running long at its start", 1550, 1ms, 1, 5s, 5001ms, 1},
        {"a handler running long inside", 1550, 1ms, 1000, 300ms, 1550ms, 1250},
        {"a handler running past its end", 1550, 10us, 1000, 2s, 2010ms, 1000},
        {"one pass", 1, 10us, 0, 0us, 1ms, 100},
        {"none", 0, 1ms, 0, 0us, 0us, 0},
        {"a negative count", -5, 1ms, 0, 0us, 0us, 0},
    };
    for (const auto& c : cases) {
        CountingEventPass events;
        events.setPassTime(c.passTime);
        events.onPass([&](long pass) {
            if (pass == c.longPass)
                events.advance(c.longRun);
        });
        const auto start = events.monotonicNow();
        events.waitPasses(c.count);
        EXPECT_EQ((events.monotonicNow() - start).count(), c.expected.count()) << c.name;
        EXPECT_EQ(events.count(), c.passes) << c.name;
    }
}

// The window's own pass keeps a counted wait to its length while a stream of events
// keeps every pass from waiting, and those events still run.
TEST(CountedWait, theWindowsPassKeepsItsLengthWhileEventsKeepComing)
{
    QtEventPass events;
    long ran = 0;
    QTimer stream;
    stream.setInterval(0);
    QObject::connect(&stream, &QTimer::timeout, [&ran] { ++ran; });
    stream.start();

    const auto start = events.monotonicNow();
    events.waitPasses(200);
    const auto took = events.monotonicNow() - start;
    stream.stop();
    EXPECT_GE(took, 200ms);
    EXPECT_GT(ran, 10);
}

} // namespace
