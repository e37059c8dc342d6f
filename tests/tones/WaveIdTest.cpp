/*
 * Checks the wave part of the identification: loading its settings, playing and selecting files,
 * and the minute timer that identifies by itself. Index 0 is the Id wave, 1 Hello, 2 Bye and 3 the
 * CW Id, which is sent as Morse. A test usually writes the INI section and calls load(), which
 * also decides which buttons are enabled; a disabled button later blocks playing, so wave files
 * must exist before the load. Timer ticks are made by calling the handler directly. Outcomes are
 * read from the sink, the recorded tones, the received list and the INI files.
 */
#include "IdentFixture.h"

#include <QFile>

namespace {

struct Waves : IdentFixture {
    const QString main = QStringLiteral("Quorvane.INI");
    const QString section = QStringLiteral("WAVE");

    void SetUp() override
    {
        IdentFixture::SetUp();
        // An afternoon time, so that the 12-hour form in the report lines (03:04:05 PM) can be
        // told from 15:04:05.
        clock.set(QDateTime(QDate(2026, 12, 21), QTime(15, 4, 5)));
    }
    // Stored settings, then the start-up load.
    void load(const QByteArray& wave)
    {
        // The file has to be in place first: Wave_Load reads it and sets the boxes, the slider and
        // the buttons from it.
        folder.write(main, "[WAVE]\r\n" + wave);
        ident.wave.Wave_Load();
    }
    QByteArray errors() const { return file("Error.INI"); }
};

TEST_F(Waves, nothingStoredLeavesEverythingOff)
{
    ident.wave.Wave_Load();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ident.wave.Wave_File[i].text(), QStringLiteral("NONE"));
        EXPECT_FALSE(ident.wave.WaveBn[i].enabled()) << i;
    }
    EXPECT_TRUE(ident.wave.Wave_File[3].text().isEmpty());
    EXPECT_FALSE(ident.wave.WaveBn[3].enabled());
    EXPECT_EQ(ident.wave.Wave_Interval.value(), 0);
    EXPECT_EQ(ident.wave.Lbl20.caption(), QStringLiteral("Disabled"));
    EXPECT_EQ(ident.wave.Wave_Avail.value(), 0);
    // The boxes store what the load changed: the empty CW Id is no change.
    EXPECT_TRUE(file("Quorvane.INI").contains("Id File=NONE\r\nHello File=NONE\r\nBye File=NONE\r\n"));
    EXPECT_FALSE(file("Quorvane.INI").contains("CW Id"));
    // More ticks than the slider's top value of 30, so even the longest interval would have come
    // due.
    for (int tick = 0; tick < 40; ++tick)
        ident.wave.Wave_Time_Timer();
    EXPECT_TRUE(rcv().isEmpty());
    EXPECT_TRUE(sink.started.empty());
}

TEST_F(Waves, storedSettingsComeBackWithTheirButtons)
{
    const QString hello = writeWave(QStringLiteral("hello.wav"));
    // Three reasons side by side: an existing file enables its button, a file that is not there
    // does not, and neither does a CW Id of blanks only.
    load("Hello File=" + hello.toUtf8() +
         "\r\nBye File=gone.wav\r\nCW Id=  \r\nInterval=12\r\nENABLED= 1\r\n");
    EXPECT_TRUE(ident.wave.WaveBn[1].enabled());
    EXPECT_FALSE(ident.wave.WaveBn[2].enabled());
    EXPECT_FALSE(ident.wave.WaveBn[3].enabled()) << "a CW Id of blanks";
    EXPECT_EQ(ident.wave.Wave_Interval.value(), 12);
    EXPECT_EQ(ident.wave.Lbl20.caption(), QStringLiteral(" 12 Minutes"));
    EXPECT_EQ(ident.wave.Wave_Avail.value(), 1);

    // Values the controls cannot take are stored back as shown.
    load("Interval=45\r\nENABLED=9\r\n");
    // The slider stops at 30, and the corrected value replaces the 45 in the file. Likewise the 9
    // becomes a tick and is stored as 1.
    EXPECT_EQ(ident.wave.Wave_Interval.value(), 30);
    EXPECT_EQ(read(main, section, QStringLiteral("Interval")), QStringLiteral("30"));
    EXPECT_EQ(ident.wave.Wave_Avail.value(), 1);
    EXPECT_TRUE(file("Quorvane.INI").contains("ENABLED= 1"));
}

TEST_F(Waves, playingShowsTheTimeAndLogsOnlyTheIdWave)
{
    const QString id = writeWave(QStringLiteral("id.wav"));
    const QString hello = writeWave(QStringLiteral("hello.wav"));
    const QString bye = writeWave(QStringLiteral("bye.wav"));
    load("Id File=" + id.toUtf8() + "\r\nHello File=" + hello.toUtf8() + "\r\nBye File=" + bye.toUtf8() +
         "\r\nENABLED= 1\r\n");
    for (int i = 0; i < 3; ++i)
        ident.wave.WaveBn[i].click();
    ASSERT_EQ(sink.started.size(), 3u);
    EXPECT_EQ(rcv().mid(rcv().size() - 3),
              QStringList({"SYS:Played Wave Id at:03:04:05 PM", "SYS:Played Hello at:03:04:05 PM",
                           "SYS:Played Bye at:03:04:05 PM"}));
    // Three waves were played, but only the Id wave leaves an action in the log.
    EXPECT_EQ(file("Log.INI").count("Action:Wave Id"), 1);
}

TEST_F(Waves, aMissingOrDamagedFileIsReportedAndLogged)
{
    const QString id = writeWave(QStringLiteral("id.wav"));
    load("Id File=" + id.toUtf8() + "\r\nENABLED= 1\r\n");
    // Removed only after the load: the button is enabled by then, so the attempt is made and
    // fails. With the file gone beforehand, the button would be off and nothing would be reported.
    ASSERT_TRUE(QFile::remove(id));
    ident.wave.Wave_Play(0);
    EXPECT_EQ(rcv().last(), QStringLiteral("SYS:Did Not Play ") + id);
    EXPECT_TRUE(errors().contains("Module:Wave_Play"));
    EXPECT_FALSE(file("Log.INI").contains("Wave Id"));

    // Now the file exists but its contents are no wave, which has to end in the same message and a
    // second error entry.
    folder.write(QStringLiteral("id.wav"), "RIFF not really a wave");
    ident.wave.Wave_Play(0);
    EXPECT_EQ(rcv().last(), QStringLiteral("SYS:Did Not Play ") + id);
    EXPECT_EQ(errors().count("Module:Wave_Play"), 2);
    EXPECT_TRUE(sink.started.empty());
}

TEST_F(Waves, theGuardHoldsBackWithoutATrace)
{
    const QString id = writeWave(QStringLiteral("id.wav"));
    load("Id File=" + id.toUtf8() + "\r\nENABLED= 0\r\n");
    ident.wave.Wave_Play(0);
    ident.wave.Wave_Play(1);
    // An index outside the four entries is ignored like the other two.
    ident.wave.Wave_Play(7);
    EXPECT_TRUE(rcv().isEmpty()) << "\"Available\" clear, a disabled button, no such wave";

    ident.wave.Wave_Avail.setValue(CheckBox::Checked);
    // Detection has to be ticked for the busy flag to count.
    ident.cos.COS_Avail.setValue(CheckBox::Checked);
    ident.cos.COS_Busy = true;
    const qsizetype before = rcv().size();
    ident.wave.Wave_Play(0);
    EXPECT_EQ(rcv().size(), before);
    EXPECT_TRUE(sink.started.empty());
    EXPECT_FALSE(errors().contains("Wave_Play"));

    // The same call now plays, which shows that the busy flag alone had held it back.
    ident.cos.COS_Busy = false;
    ident.wave.Wave_Play(0);
    EXPECT_EQ(sink.started.size(), 1u);
}

TEST_F(Waves, theCwIdButtonSendsMorseWhateverTheWaveSwitch)
{
    // Stores the code for E; without it the button would sound a word pause and no tone.
    ident.morse.Morse_Defaults();
    load("CW Id=E\r\nENABLED= 0\r\n");
    ASSERT_TRUE(ident.wave.WaveBn[3].enabled());
    ident.wave.WaveBn[3].click();
    // E is a single dot, so one tone is the complete identification, although "Available" is
    // clear.
    EXPECT_EQ(tones.size(), 1u);
    EXPECT_EQ(rcv().last(), QStringLiteral("SYS:[Completed CW Id]:|.|"));
}

TEST_F(Waves, selectStoresTheChosenFullPathAndCancelChangesNothing)
{
    const QString id = writeWave(QStringLiteral("id.wav"));
    ident.wave.Wave_Load();
    // The answer is queued before the click, since the dialog is asked while the click is handled.
    dialogs.answerFile(std::nullopt);
    ident.wave.WaveSel[0].click();
    EXPECT_EQ(ident.wave.Wave_File[0].text(), QStringLiteral("NONE"));
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("Select wave file."));

    dialogs.answerFile(id);
    ident.wave.WaveSel[0].click();
    EXPECT_EQ(ident.wave.Wave_File[0].text(), id);
    EXPECT_EQ(read(main, section, QStringLiteral("Id File")), id);
    // Choosing an existing file enables the button at once, with no new load.
    EXPECT_TRUE(ident.wave.WaveBn[0].enabled());
}

TEST_F(Waves, theSliderStoresItsMinutesAndShowsThem)
{
    ident.wave.Wave_Load();
    ident.wave.Wave_Interval.setValue(5);
    EXPECT_EQ(read(main, section, QStringLiteral("Interval")), QStringLiteral("5"));
    // Unlike the tick boxes, which store a blank before the number, the slider's value is written
    // without one.
    EXPECT_TRUE(file("Quorvane.INI").contains("Interval=5\r\n"));
    EXPECT_EQ(ident.wave.Lbl20.caption(), QStringLiteral(" 5 Minutes"));
    ident.wave.Wave_Interval.setValue(1);
    // The caption has no singular form, and 0 shows as "Disabled" instead of a number.
    EXPECT_EQ(ident.wave.Lbl20.caption(), QStringLiteral(" 1 Minutes"));
    ident.wave.Wave_Interval.setValue(0);
    EXPECT_EQ(read(main, section, QStringLiteral("Interval")), QStringLiteral("0"));
    EXPECT_EQ(ident.wave.Lbl20.caption(), QStringLiteral("Disabled"));
}

TEST_F(Waves, theMinuteTimerIdentifiesAtItsInterval)
{
    // Each step is one tick (or a change before it); "W" a wave played, "M" a Morse
    // identification, "-" nothing.
    struct Step {
        enum { Tick, Busy, Free, Interval } what;
        // The new slider position for an Interval step; the other kinds do not use it.
        int value = 0;
    };
    struct Case {
        const char* name;
        bool idWave;
        const char* cwId;
        int interval;
        std::vector<Step> steps;
        QString expected;
    };
    const Step t{Step::Tick};
    // In the busy case the third tick is the attempt; it is held back and the count starts over,
    // so the wave comes at tick 6 and not as soon as the channel is free. In the last case three
    // minutes are counted when the slider drops to 2; the fourth tick plays, because the count has
    // to reach or pass the interval, not equal it.
    const Case cases[] = {
        {"interval 1", true, "", 1, {t, t, t}, "WWW"},
        {"interval 10", true, "", 10, std::vector<Step>(20, t), "---------W---------W"},
        {"busy at the attempt: a full interval later",
         true,
         "",
         3,
         {t, t, {Step::Busy}, t, {Step::Free}, t, t, t},
         "-----W"},
        {"Morse in place of a missing wave", false, "E", 2, {t, t}, "-M"},
        {"neither: the count keeps resetting", false, "", 2, {t, t, t, t}, "----"},
        {"lowering the slider below the count", true, "", 10, {t, t, t, {Step::Interval, 2}, t}, "---W"},
    };
    // The cases share one fixture, so the records, the minute count and the busy flag are put back
    // before each one.
    for (const Case& c : cases) {
        sink.started.clear();
        tones.clear();
        receive.Rcv.clear();
        state.Id_Minutes = 0;
        ident.cos.COS_Busy = false;
        ident.morse.Morse_Defaults();
        // Written ahead of the load, which enables the button only for an existing file. The other
        // name is never created, so the wave is unavailable there.
        const QString id =
            c.idWave ? writeWave(QStringLiteral("id.wav")) : folder.file(QStringLiteral("none.wav"));
        load("Id File=" + id.toUtf8() + "\r\nCW Id=" + QByteArray(c.cwId) +
             "\r\nInterval=" + QByteArray::number(c.interval) + "\r\nENABLED= 1\r\nCOS ENABLED= 1\r\n");
        // Needed for the Busy steps: with detection off the flag would not hold anything back.
        ident.cos.COS_Avail.setValue(CheckBox::Checked);
        QString seen;
        for (const Step& s : c.steps) {
            if (s.what == Step::Busy)
                ident.cos.COS_Busy = true;
            else if (s.what == Step::Free)
                ident.cos.COS_Busy = false;
            else if (s.what == Step::Interval)
                ident.wave.Wave_Interval.setValue(s.value);
            // Changes take no minute and leave no mark, so the result has one character for each
            // tick.
            if (s.what != Step::Tick)
                continue;
            // The handler returns no outcome here, so it is told from which record grew during the
            // tick.
            const std::size_t waves = sink.started.size();
            const std::size_t notes = tones.size();
            ident.wave.Wave_Time_Timer();
            seen += sink.started.size() > waves ? QLatin1Char('W')
                    : tones.size() > notes      ? QLatin1Char('M')
                                                : QLatin1Char('-');
        }
        EXPECT_EQ(seen, c.expected) << c.name;
        // Keeps the file of one case from being found by the next.
        QFile::remove(folder.file(QStringLiteral("id.wav")));
    }
    // Every wave of the table was an Id wave, logged each time.
    EXPECT_EQ(file("Log.INI").count("Action:Wave Id"), 3 + 2 + 1 + 1);
}

TEST_F(Waves, theTimerCountsOnlyWhileAvailableWithAnInterval)
{
    load("Interval=3\r\nENABLED= 1\r\n");
    ident.wave.Wave_Time_Timer();
    ident.wave.Wave_Time_Timer();
    // Two of three minutes: counted, but not yet due.
    EXPECT_EQ(state.Id_Minutes, 2);
    ident.wave.Wave_Avail.setValue(CheckBox::Unchecked);
    ident.wave.Wave_Time_Timer();
    // Clearing the box starts the count over instead of pausing it, so ticking it again means a
    // full interval of waiting.
    EXPECT_EQ(state.Id_Minutes, 0);
    EXPECT_EQ(ident.wave.Wave_Time.interval(), 60000);
}

// An identification that outlasts a minute, interval 2: the timer does not fire while
// its own tick runs, so a tick due inside an identification never comes; the minutes
// counted at the next tick still bring every identification on time.
TEST_F(Waves, minutesThatPassedInsideAnIdentificationCount)
{
    using namespace std::chrono;
    // A CW Id and no wave file, so the timer identifies in Morse; E keeps that to one tone for
    // each identification.
    load("CW Id=E\r\nInterval=2\r\nENABLED= 1\r\n");
    ident.morse.Morse_Defaults();
    // The identification takes 83 s.
    ident.morse.DTMF_Play = [this](const QString& text, int length) {
        // Still recorded, because the loop below recognises an identification by the growth of
        // this list.
        tones.emplace_back(text, length);
        events.advance(83s);
    };
    const auto start = events.monotonicNow();
    auto busyUntil = start;
    std::vector<int> identified;
    for (int due = 60; due <= 600; due += 60) {
        // The identification begun at 120 s lasts past 203 s, so the tick due at 180 s is left out
        // and the next one comes at 240 s.
        if (start + seconds(due) < busyUntil)
            continue; // the timer skips a tick due while its handler runs
        // Moves the clock only by what is left until the due time, since the identification has
        // already used up part of it.
        events.advance(start + seconds(due) - events.monotonicNow());
        const std::size_t before = tones.size();
        ident.wave.Wave_Time_Timer();
        busyUntil = events.monotonicNow();
        if (tones.size() > before)
            identified.push_back(due);
    }
    // At 240 s two minutes have passed since the last identification, so it is due again although
    // only one tick came. Counting ticks would delay it to 300 s and then 480 s.
    EXPECT_EQ(identified, (std::vector<int>{120, 240, 360, 480, 600}));
}

} // namespace
