/*
 * Checks how MidiOutput hands out handles, forwards messages and cleans up, using a fake backend
 * that logs its calls as text. Tests open devices through the fixture's helper and compare the
 * call log as well as the return codes, so the order and the absence of backend calls matter too.
 * The last test runs the same class over the ALSA backend and branches on whether the machine has
 * /dev/snd/seq.
 */
#include "platform/midi/MidiOutput.h"
#include "platform/midi/AlsaMidiBackend.h"
#include "platform/midi/MidiResult.h"
#include "support/FakeMidiBackend.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

struct MidiOutputTest : ::testing::Test {
    // Declared before out so that it is destroyed after it: destroying a MidiOutput still sends
    // note-offs and closes devices through this object.
    FakeMidiBackend backend;
    std::unique_ptr<MidiOutput> out;

    void SetUp() override
    {
        backend.devices = {QStringLiteral("Synth A"), QStringLiteral("Synth B"), QStringLiteral("Synth C"),
                           QStringLiteral("Synth D")};
        out = std::make_unique<MidiOutput>(backend);
    }

    long open(long id, int expected = MidiResult::NoError)
    {
        // A refused open leaves the handle alone, so an expected return of -1 also proves that the
        // argument was not written.
        long handle = -1;
        EXPECT_EQ(out->open(id, handle), expected) << "device " << id;
        return handle;
    }
};

TEST_F(MidiOutputTest, handlesComeFromTheFixedTableOnePerDevice)
{
    // Handles run in steps of 20 from 966, and a closed one is given out again. The second open of
    // device 0 and the open that finds all four entries taken are refused without a backend call,
    // so neither shows in the log below.
    EXPECT_EQ(open(0), 966);
    EXPECT_EQ(open(MidiOutput::Mapper), 986);
    EXPECT_EQ(open(0, MidiResult::Allocated), -1);
    EXPECT_EQ(open(1), 1006);
    EXPECT_EQ(open(2), 1026);
    EXPECT_EQ(open(3, MidiResult::NoMemory), -1);
    EXPECT_EQ(out->close(986), MidiResult::NoError);
    EXPECT_EQ(open(3), 986);
    EXPECT_EQ(backend.calls, (QStringList{"open 0", "open -1", "open 1", "open 2", "close -1", "open 3"}));
}

TEST_F(MidiOutputTest, refusesUnknownIdsAndHandlesWithoutAskingTheSystem)
{
    QString name;
    // Four devices give the ids 0 to 3 and -1 is the mapper, so -2 and 4 lie just outside the
    // valid range.
    for (long id : {-3L, -2L, 4L, 100L}) {
        EXPECT_EQ(out->deviceName(id, name), MidiResult::BadDeviceId) << id;
        EXPECT_EQ(open(id, MidiResult::BadDeviceId), -1);
    }
    EXPECT_EQ(out->shortMessage(966, 0x90), MidiResult::InvalidHandle);
    EXPECT_EQ(out->close(966), MidiResult::InvalidHandle);
    EXPECT_EQ(out->close(-1), MidiResult::InvalidHandle);
    EXPECT_TRUE(backend.calls.isEmpty());
    EXPECT_EQ(out->deviceName(-1, name), MidiResult::NoError);
    EXPECT_EQ(name, QStringLiteral("MIDI Mapper"));
    EXPECT_EQ(out->deviceName(3, name), MidiResult::NoError);
    EXPECT_EQ(name, QStringLiteral("Synth D"));
}

TEST_F(MidiOutputTest, sendsToTheHandlesDeviceAndKeepsAHandleWhoseCloseFails)
{
    const long a = open(2);
    EXPECT_EQ(out->shortMessage(a, 0x7F4F91), MidiResult::NoError);
    backend.sendResult = MidiResult::NotReady;
    // The failed note-off leaves note 79 counted as sounding, so the first close sends 0x4f81 for
    // it. The note is then dropped even though that close fails: the second close sends nothing
    // more.
    EXPECT_EQ(out->shortMessage(a, 0x7F4F81), MidiResult::NotReady);

    backend.closeResult = MidiResult::StillPlaying;
    EXPECT_EQ(out->close(a), MidiResult::StillPlaying);
    EXPECT_EQ(open(2, MidiResult::Allocated), -1);
    backend.closeResult = MidiResult::NoError;
    EXPECT_EQ(out->close(a), MidiResult::NoError);
    EXPECT_EQ(open(2), 966);
    EXPECT_EQ(backend.calls, (QStringList{"open 2", "send 2 0x7f4f91", "send 2 0x7f4f81", "send 2 0x4f81",
                                          "close 2", "close 2", "open 2"}));
}

TEST_F(MidiOutputTest, closingEndsTheNotesLeftSounding)
{
    const long a = open(0);
    // The low byte is the status and the data bytes follow: 0x7F4092 starts note 0x40 = 64 on
    // channel 2 with velocity 127. 0x7FC891 names note 200, above MIDI's limit of 127, and 0x11C1
    // is a program change, so neither leaves a note to end.
    for (std::uint32_t m : {0x7F4F91u, 0x7F4092u, 0x7F4F81u, 0x7F3C91u, 0x003C91u, 0x7FC891u, 0x11C1u})
        out->shortMessage(a, m);
    const long b = open(1);
    out->shortMessage(b, 0x7F4591);
    backend.calls.clear();
    EXPECT_EQ(out->close(a), MidiResult::NoError);
    // Note 79 on channel 1 ended by itself, 60 by a note-on of velocity 0; only 64 on
    // channel 2 is left.
    EXPECT_EQ(backend.calls, (QStringList{"send 0 0x4082", "close 0"}));
    backend.calls.clear();
    // Destruction ends notes as close does: 0x7F4591 started note 69 on channel 1, and 0x4581 is
    // its note-off with velocity 0.
    out.reset();
    EXPECT_EQ(backend.calls, (QStringList{"send 1 0x4581", "close 1"}));
}

TEST_F(MidiOutputTest, aFailedOpenLeavesTheHandleAndTheTableAlone)
{
    // Only the first open meets this result. The second succeeds and gets 966, which shows that
    // the failure used up no table entry.
    backend.openResults = {MidiResult::NoDevice};
    long handle = 1234;
    EXPECT_EQ(out->open(1, handle), MidiResult::NoDevice);
    EXPECT_EQ(handle, 1234);
    EXPECT_EQ(open(1), 966);
}

TEST_F(MidiOutputTest, closesWhatIsStillOpenWhenItEnds)
{
    open(0);
    open(3);
    out.reset();
    EXPECT_EQ(backend.openConnections(), 0);
}

// The real ALSA backend, as far as this machine has a sequencer.
TEST(AlsaMidiBackendTest, listsTheSequencersPortsOrFailsCleanlyWithoutOne)
{
    AlsaMidiBackend alsa{QString()};
    MidiOutput out(alsa);
    const int count = out.deviceCount();
    QString name;
    EXPECT_EQ(out.deviceName(MidiOutput::Mapper, name), MidiResult::NoError);
    EXPECT_EQ(name, QStringLiteral("MIDI Mapper"));
    long handle = -1;
    if (!QFile::exists(QStringLiteral("/dev/snd/seq"))) {
        EXPECT_FALSE(alsa.hasSequencer());
        EXPECT_EQ(count, 0);
        // With no devices, id 0 is out of range, while the mapper's id stays valid and fails for
        // want of a device.
        EXPECT_EQ(out.open(MidiOutput::Mapper, handle), MidiResult::NoDevice);
        EXPECT_EQ(out.open(0, handle), MidiResult::BadDeviceId);
        EXPECT_EQ(handle, -1);
        return;
    }
    ASSERT_TRUE(alsa.hasSequencer());
    for (int id = 0; id < count; ++id) {
        EXPECT_EQ(out.deviceName(id, name), MidiResult::NoError);
        EXPECT_FALSE(name.isEmpty());
    }
    // A sequencer may have no port that suits the mapper, so NoMap is accepted as well as success.
    const int mapper = out.open(MidiOutput::Mapper, handle);
    EXPECT_TRUE(mapper == MidiResult::NoError || mapper == MidiResult::NoMap) << mapper;
    if (mapper == MidiResult::NoError) {
        EXPECT_EQ(out.shortMessage(handle, 0x7F4591), MidiResult::NoError);
        EXPECT_EQ(out.shortMessage(handle, 0x7F4581), MidiResult::NoError);
        // A status byte that is none is no message.
        EXPECT_EQ(out.shortMessage(handle, 0x7F45), MidiResult::InvalidParameter);
        EXPECT_EQ(out.close(handle), MidiResult::NoError);
    }
    AlsaMidiBackend named{QStringLiteral("no such port here")};
    MidiOutput byName(named);
    byName.deviceCount();
    EXPECT_EQ(byName.open(MidiOutput::Mapper, handle), MidiResult::NoMap);
}

} // namespace
