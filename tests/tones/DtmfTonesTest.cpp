/*
 * Checks how key tones are loaded from the INI file and played as pairs of MIDI notes, using a
 * backend that records each call and an event source that counts its passes. DTMF_Play() returns
 * only when the tone is over and runs event passes meanwhile, so the onPass() hooks act in the
 * middle of a tone. The earlier tests expect one pass per unit of length; the last one varies the
 * time a pass takes and measures the clock instead. takeCalls() and events.reset() separate one
 * step's record from the next.
 */
#include "TonesFixture.h"

#include "platform/midi/MidiResult.h"

namespace {

struct DtmfTonesTest : TonesFixture {
    DtmfTones& dtmf = tones->dtmf;

    // Tones on, device 0 open, the record cleared.
    void SetUp() override
    {
        tones->Load_MIDI_Devices();
        // The list index is not the device number: entry 2 opens device 0.
        tones->devices.DTMF_Dev.setListIndex(2);
        tones->DTMF_Avail.setValue(CheckBox::Checked);
        ASSERT_EQ(state.MIDI_Out_Handle, 966);
        // Opening the device leaves calls and an event pass behind; they are dropped so that each
        // test counts from zero.
        takeCalls();
        events.reset();
    }

    static std::uint32_t on(int channel, int note)
    {
        // The status byte is lowest, then note and velocity: on(1, 79) is 0x7f4f91, that is 0x91,
        // note 0x4f and velocity 0x7f.
        return MidiOut::Pack(0x90, qint16(channel), qint16(note), 127);
    }
    static std::uint32_t off(int channel, int note)
    {
        return MidiOut::Pack(0x80, qint16(channel), qint16(note), 127);
    }
};

TEST(DtmfLoad, writesEveryMissingKeyWithALeadingBlankThenTheMorseDefaults)
{
    TonesRig f;
    QByteArray seenByMorse;
    // The hook keeps the file as it stands when called, which proves that all the tone keys are
    // written before the Morse defaults.
    f.tones->dtmf.Morse_Defaults = [&] { seenByMorse = f.dtmfFile(); };
    f.tones->dtmf.DTMF_Load();
    const QByteArray expected = "[DTMF]\r\nDTMF_LEN= 1550\r\nROW123A= 77\r\nROW456B= 79\r\nROW789C= 80\r\n"
                                "ROW*0#D= 82\r\nCOL147*= 63\r\nCOL2580= 64\r\nCOL369#= 66\r\nCOLABCD= 68\r\n"
                                "INSTRUMENT= 17\r\n";
    EXPECT_EQ(f.dtmfFile(), expected);
    EXPECT_EQ(seenByMorse, expected);
    const DtmfTones& d = f.tones->dtmf;
    EXPECT_EQ(d.DTMF_Tone_Len, 1550);
    EXPECT_EQ(d.MIDI_Instrument, 17);
    EXPECT_EQ(std::vector<qint16>(d.DTMF_Row_Note, d.DTMF_Row_Note + 4),
              (std::vector<qint16>{77, 79, 80, 82}));
    EXPECT_EQ(std::vector<qint16>(d.DTMF_Col_Note, d.DTMF_Col_Note + 4),
              (std::vector<qint16>{63, 64, 66, 68}));
}

TEST(DtmfLoad, takesStoredNumbersAndRepairsOnlyMarkersAndMissingValues)
{
    // Text that is present is read for its leading number and left as it is, even when that gives
    // 0. Only a missing value, the marker or a number beyond 16 bits is replaced by 1550 and
    // written back.
    const struct {
        QByteArray stored;
        qint16 length;
        QByteArray afterwards; // the stored line after loading
    } cases[] = {
        {"DTMF_LEN=2000", 2000, "DTMF_LEN=2000"},
        {"DTMF_LEN=abc", 0, "DTMF_LEN=abc"}, // no number: 0, not rewritten
        {"DTMF_LEN=  12.5x", 12, "DTMF_LEN=  12.5x"},
        {"DTMF_LEN=unknown", 1550, "DTMF_LEN= 1550"}, // the marker in any case
        {"DTMF_LEN=", 1550, "DTMF_LEN= 1550"},
        {"DTMF_LEN=99999", 1550, "DTMF_LEN= 1550"}, // beyond 16 bits: repaired
        {"DTMF_LEN=-3", -3, "DTMF_LEN=-3"},
    };
    for (const auto& c : cases) {
        TonesRig f;
        f.storeDtmf(c.stored + "\r\nROW456B= 90\r\n");
        f.tones->dtmf.DTMF_Load();
        EXPECT_EQ(f.tones->DTMF_Tone_Len, c.length) << c.stored.constData();
        // The line breaks on both sides make the whole line match, so a longer value with the same
        // start would not pass.
        EXPECT_TRUE(f.dtmfFile().contains("\r\n" + c.afterwards + "\r\n")) << f.dtmfFile().constData();
        EXPECT_EQ(f.tones->dtmf.DTMF_Row_Note[1], 90);
        EXPECT_TRUE(f.dtmfFile().contains("ROW456B= 90\r\n"));
    }
}

TEST_F(DtmfTonesTest, soundsKeysAsTwoNotesAndOtherNumbersAsOne)
{
    // Numbers 0 to 15 are keys: the row note goes to channel 1 and the column note to channel 2.
    // Key 5 is in the second row and second column, hence 79 and 64. Numbers outside that range,
    // such as 72, 16 or -5, are themselves the note, on channel 1 alone. Text that does not start
    // with a number counts as 0.
    const struct {
        const char* text;
        int length;
        QList<std::uint32_t> messages;
    } cases[] = {
        {" 5", 1550, {on(1, 79), on(2, 64), off(1, 79), off(2, 64)}},
        {"10", 3, {on(1, 82), on(2, 63), off(1, 82), off(2, 63)}}, // "*"
        {"15", 3, {on(1, 82), on(2, 68), off(1, 82), off(2, 68)}}, // "D"
        {"72", 3, {on(1, 72), off(1, 72)}},
        {"", 3, {on(1, 82), on(2, 64), off(1, 82), off(2, 64)}}, // nothing: key "0"
        {"*", 3, {on(1, 82), on(2, 64), off(1, 82), off(2, 64)}},
        {"B7", 3, {on(1, 82), on(2, 64), off(1, 82), off(2, 64)}},
        {"  4.5", 3, {on(1, 79), on(2, 63), off(1, 79), off(2, 63)}}, // a half to the even key
        {"-5", 3, {on(1, -5), off(1, -5)}},
        {"16", 3, {on(1, 16), off(1, 16)}},
        {"1", 0, {on(1, 77), on(2, 63), off(1, 77), off(2, 63)}}, // no wait
        {"1", -7, {on(1, 77), on(2, 63), off(1, 77), off(2, 63)}},
    };
    for (const auto& c : cases) {
        events.reset();
        int heldDuringWait = 0;
        // Each pass overwrites the value, so it ends as the number of messages sent by the last
        // pass: the note-ons, half of the total.
        events.onPass([&](long) { heldDuringWait = int(backend.sent.size()); });
        tones->DTMF_Play(QString::fromLatin1(c.text), c.length);
        EXPECT_EQ(backend.messages(), c.messages) << '"' << c.text << '"';
        // A length of zero or less runs no pass at all, but its notes are still sent.
        EXPECT_EQ(events.count(), std::max(c.length, 0)) << c.text;
        if (c.length > 0) {
            EXPECT_EQ(heldDuringWait, c.messages.size() / 2) << c.text;
        }
        EXPECT_FALSE(dtmf.Tone_Busy);
        takeCalls();
    }
}

TEST_F(DtmfTonesTest, equalRowAndColumnNotesSoundOnChannelOneOnly)
{
    // Key 5 has column note 64, so this makes both of its notes the same.
    dtmf.DTMF_Row_Note[1] = 64;
    tones->DTMF_Play(QStringLiteral("5"), 2);
    EXPECT_EQ(backend.messages(), (QList<std::uint32_t>{on(1, 64), off(1, 64)}));
}

TEST_F(DtmfTonesTest, aRequestDuringATonesWaitIsLost)
{
    int nested = 0;
    events.onPass([&](long pass) {
        // Pass 5 of 20 is well inside the tone. Both ways in are tried, the call and the keypad
        // button; if either sounded, there would be more passes and more messages than the checks
        // below allow.
        if (pass == 5) {
            ++nested;
            tones->DTMF_Play(QStringLiteral("1"), 100);
            dtmf.DTMF[2].click();
        }
    });
    tones->DTMF_Play(QStringLiteral(" 9"), 20);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(events.count(), 20);
    EXPECT_EQ(backend.messages(), (QList<std::uint32_t>{on(1, 80), on(2, 66), off(1, 80), off(2, 66)}));
    // The next request after the tone sounds again.
    takeCalls();
    tones->DTMF_Play(QStringLiteral("1"), 1);
    EXPECT_EQ(backend.sent.size(), 4);
}

TEST_F(DtmfTonesTest, clearingAvailableDuringAToneEndsItsNotes)
{
    events.onPass([&](long pass) {
        if (pass == 3)
            tones->DTMF_Avail.setValue(CheckBox::Unchecked);
    });
    tones->DTMF_Play(QStringLiteral("5"), 10);
    EXPECT_EQ(events.count(), 10);
    // The note-offs must go out before the close, while the device can still take them. The tone
    // keeps its full 10 passes even so.
    EXPECT_EQ(takeCalls(), (QStringList{"send 0 0x7f4f91", "send 0 0x7f4092", "send 0 0x4f81",
                                        "send 0 0x4082", "close 0"}));
}

TEST_F(DtmfTonesTest, nothingSoundsOrWaitsWhileAvailableIsClear)
{
    tones->DTMF_Avail.setValue(CheckBox::Unchecked);
    takeCalls();
    events.reset();
    tones->DTMF_Play(QStringLiteral("5"), 50);
    // A request beyond the 16-bit range names nothing either.
    tones->DTMF_Avail.setValue(CheckBox::Checked);
    takeCalls();
    // The limit is 32767, so 40000 neither wraps round to another note nor waits its 50 passes.
    tones->DTMF_Play(QStringLiteral("40000"), 50);
    EXPECT_EQ(events.count(), 1); // the open's own pass
    EXPECT_TRUE(backend.calls.isEmpty());
    EXPECT_FALSE(dtmf.Tone_Busy);
}

TEST_F(DtmfTonesTest, withoutAnOpenDeviceOrWithFailingNotesTheToneStillTakesItsLength)
{
    // Closing the device directly leaves the Available box checked, so the request is still
    // accepted and has to keep its timing without any output.
    tones->midi.MidiOut_Close();
    takeCalls();
    tones->DTMF_Play(QStringLiteral("3"), 30);
    EXPECT_EQ(events.count(), 30);
    EXPECT_TRUE(backend.calls.isEmpty());

    tones->midi.MidiOut_Open(0);
    events.reset();
    backend.sendResult = MidiResult::NotReady;
    tones->DTMF_Play(QStringLiteral("3"), 30);
    EXPECT_EQ(events.count(), 30);
    // A failed send does not stop the rest: all four messages are tried, and each one reports its
    // own error.
    EXPECT_EQ(backend.sent.size(), 4);
    EXPECT_EQ(errors(), QStringList(4, QStringLiteral("Hardware not ready!  Module:MidiOut_Msg")));
}

TEST_F(DtmfTonesTest, keypadButtonsSoundTheirKeyForTheToneLength)
{
    for (int key : {5, 0, 11, 12}) {
        events.reset();
        dtmf.DTMF[key].click();
        // A button passes no length of its own; the stored tone length of 1550 applies.
        EXPECT_EQ(events.count(), 1550) << key;
        ASSERT_EQ(backend.sent.size(), 4) << key;
        takeCalls();
    }
    dtmf.DTMF[5].setEnabled(false);
    dtmf.DTMF[5].click();
    EXPECT_TRUE(backend.sent.isEmpty());
}

} // namespace

namespace {

using namespace std::chrono_literals;

// A tone sounds its length in clock time, from note-on to note-off, also while events
// keep every pass from waiting (a busy link) and while a handler inside it runs long;
// a request meanwhile is still dropped.
TEST_F(DtmfTonesTest, aToneLastsItsLengthInClockTimeWhateverTheTraffic)
{
    // Counting 1550 passes would miss the length in every case but the first: 15.5 ms at 10 us a
    // pass, 655 ms at 0.1 ms with the long handler, and 7750 ms at 5 ms.
    const struct {
        const char* name;
        std::chrono::microseconds passTime;
        std::chrono::microseconds longRun; // a handler at the 100th pass
    } cases[] = {
        {"quiet", 1ms, 0us},
        {"passes returning at once", 10us, 0us},
        {"passes of 0.1 ms and a handler of 0.5 s", 100us, 500ms},
        {"passes of 5 ms", 5ms, 0us},
    };
    for (const auto& c : cases) {
        events.setPassTime(c.passTime);
        // A negative time means that no such message has been seen yet.
        std::chrono::microseconds noteOn{-1};
        std::chrono::microseconds noteOff{-1};
        backend.onSend = [&](std::uint32_t message) {
            // The mask removes the channel. The first note-on and the last note-off are kept, so
            // the span covers the whole tone.
            if ((message & 0xf0) == 0x90 && noteOn.count() < 0)
                noteOn = events.monotonicNow();
            if ((message & 0xf0) == 0x80)
                noteOff = events.monotonicNow();
        };
        int dropped = 0;
        events.onPass([&](long pass) {
            // Even at 5 ms a pass, the 100th comes after about 500 ms, so the nested request falls
            // inside the tone in every case.
            if (pass == 100) {
                // This moves the clock without running passes, as a slow handler would.
                events.advance(c.longRun);
                const auto sent = backend.sent.size();
                tones->DTMF_Play(QStringLiteral("7"), 1550);
                dropped += backend.sent.size() == sent ? 1 : 0;
            }
        });
        tones->DTMF_Play(QStringLiteral(" 5"), 1550);
        const auto length = noteOff - noteOn;
        // The bounds are 775 ms and 3100 ms, wide enough for the overrun of one long handler.
        EXPECT_GE(length, 1550ms / 2) << c.name;
        EXPECT_LE(length, 1550ms * 2) << c.name;
        EXPECT_EQ(dropped, 1) << c.name;
        EXPECT_EQ(backend.messages(), (QList<std::uint32_t>{on(1, 79), on(2, 64), off(1, 79), off(2, 64)}))
            << c.name;
        // Both hooks hold references to variables of this round, so they are removed before those
        // go out of scope.
        backend.onSend = nullptr;
        events.onPass(nullptr);
        events.reset();
        takeCalls();
    }
}

} // namespace
