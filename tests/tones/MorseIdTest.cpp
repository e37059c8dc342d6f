/*
 * Checks the Morse identification from the code table in DTMF.INI to the notes, pauses and report
 * lines. Morse_Defaults fills the table; identify() then sets the text and runs one
 * identification, whose tones land in the hook's record and whose pauses are counted as event
 * passes. The hook returns at once, so those counts hold the pauses alone, without the length of
 * the tones. The last test replaces the hook with one that waits, to check the timing on the
 * clock. Each completed run ends with two lines: the text with its time, and the trace of the
 * code.
 */
#include "IdentFixture.h"
#include "support/FileSizeLimit.h"

namespace {

struct Morse : IdentFixture {
    const QString dtmf = QStringLiteral("DTMF.INI");
    const QString cw = QStringLiteral("CW Data");
    const QString Completed = QStringLiteral("SYS:[Completed CW Id]:");

    void SetUp() override
    {
        // Installs the tone hooks; without them the tests would have no notes to compare.
        IdentFixture::SetUp();
        // Fixes the time that the report lines show as 21.07.09.
        clock.set(QDateTime(QDate(2026, 12, 21), QTime(21, 7, 9)));
    }
    void identify(const QString& text)
    {
        ident.wave.Wave_File[WaveId::CwId].setText(text);
        // Cleared after the text is set and before the run, so notes and passes belong to this one
        // identification.
        tones.clear();
        events.reset();
        ident.Do_DTMF_Id();
    }
    QStringList notes() const
    {
        QStringList n;
        // Each note reads "note/length", as in "100/250" for a dot with the default settings.
        for (const auto& [text, length] : tones)
            n << text + QLatin1Char('/') + QString::number(length);
        return n;
    }
};

TEST_F(Morse, defaultsWriteTheTimingsAndTheTableInItsOrder)
{
    ident.morse.Morse_Defaults();
    const QByteArray written = file("DTMF.INI");
    const QByteArray expected =
        "[CW Data]\r\nDI NOTE= 100\r\nDI LENGTH= 250\r\nDA NOTE= 90\r\nDA LENGTH= 500\r\n"
        "BETWEEN CHARACTER LENGTH= 500\r\nBETWEEN WORD LENGTH= 1000\r\n"
        "A=.-\r\nB=-...\r\nC=-.-.\r\nD=-..\r\nE=.\r\nF=..-.\r\nG=--.\r\nH=....\r\nI=..\r\nJ=.---\r\n"
        "K=-.-\r\nL=.-..\r\nM=--\r\nN=-.\r\nO=---\r\nP=.--.\r\nQ=--.-\r\nR=.-.\r\nS=...\r\nT=-\r\n"
        "U=..-\r\nV=...-\r\nW=.--\r\nX=-..-\r\nY=-.--\r\nZ=--..\r\n"
        "1=.----\r\n2=..---\r\n3=...--\r\n4=....-\r\n5=.....\r\n6=-....\r\n7=--...\r\n8=---..\r\n9=----.\r\n"
        "0=-----\r\n";
    // The whole file is compared byte for byte: the order of the keys, the blank before the
    // numbers and its absence before the codes all count.
    EXPECT_EQ(written, expected);
}

TEST_F(Morse, defaultsRunOnlyWhenTheDotNoteIsMissingAndThenRewriteEverything)
{
    // The dot note alone decides: with it present, even the wrong code for A stays as it is.
    folder.write(dtmf, "[CW Data]\r\nDI NOTE=77\r\nA=..\r\n");
    ident.morse.Morse_Defaults();
    EXPECT_EQ(file("DTMF.INI"), QByteArray("[CW Data]\r\nDI NOTE=77\r\nA=..\r\n"));

    folder.write(dtmf, "[CW Data]\r\nDA LENGTH=7\r\nA=..\r\n");
    ident.morse.Morse_Defaults();
    // The stored 7 is lost, because without the dot note nothing in the table is kept.
    EXPECT_EQ(read(dtmf, cw, QStringLiteral("DA LENGTH")), QStringLiteral("500"));
    EXPECT_EQ(read(dtmf, cw, QStringLiteral("A")), QStringLiteral(".-"));
    EXPECT_EQ(read(dtmf, cw, QStringLiteral("DI NOTE")), QStringLiteral("100"));
}

TEST_F(Morse, defaultsThatCannotAllBeStoredStoreNoneAndAreWrittenWholeAtTheNextStart)
{
    // Room for the timings and a few characters of the table, not for all of it.
    {
        // The heading and the timings take 128 bytes, which leaves 72 for codes. The limit ends
        // with this block, so the second attempt can write everything.
        FileSizeLimit full(200);
        ASSERT_TRUE(full.ok());
        ident.morse.Morse_Defaults();
    }
    // A dot note left behind by a partial write would make the next start take the table for
    // complete and never fill in the rest.
    EXPECT_FALSE(file("DTMF.INI").contains("DI NOTE")) << file("DTMF.INI").toStdString();
    ident.morse.Morse_Defaults();
    EXPECT_TRUE(file("DTMF.INI").endsWith("9=----.\r\n0=-----\r\n")) << file("DTMF.INI").toStdString();
    EXPECT_EQ(read(dtmf, cw, QStringLiteral("DI NOTE")), QStringLiteral("100"));
}

TEST_F(Morse, aBlankAndLettersGiveTheTraceNotesAndPausesOfTheCode)
{
    ident.morse.Morse_Defaults();
    identify(QStringLiteral("AB C"));
    // A is .- and B is -..., so the first six notes are dot, dash, dash and three dots; C adds
    // four more. The blank sounds nothing.
    EXPECT_EQ(notes(), QStringList({"100/250", "90/500", "90/500", "100/250", "100/250", "100/250", "90/500",
                                    "100/250", "90/500", "100/250"}));
    // Ten elements of 500 passes, one word pause of 1000.
    EXPECT_EQ(events.count(), 10 * 500 + 1000);
    ASSERT_GE(rcv().size(), 2);
    EXPECT_EQ(rcv().at(rcv().size() - 2), Completed + QStringLiteral("AB C @ 21.07.09"));
    // The trace opens with a bar and each character closes with one. The blank adds its own bar
    // for the pause, hence three in a row between B and C.
    EXPECT_EQ(rcv().last(), Completed + QStringLiteral("|.-|-...|||-.-.|"));
}

TEST_F(Morse, lowerCaseSoundsAsUpperCaseAndIsShownAsTyped)
{
    ident.morse.Morse_Defaults();
    identify(QStringLiteral("W1AW"));
    const QStringList upper = notes();
    const QString upperTrace = rcv().last();
    identify(QStringLiteral("w1aw"));
    EXPECT_EQ(notes(), upper);
    EXPECT_EQ(rcv().last(), upperTrace);
    EXPECT_EQ(rcv().at(rcv().size() - 2), Completed + QStringLiteral("w1aw @ 21.07.09"));
}

TEST_F(Morse, missingKeysReadTheirOwnDefaults)
{
    struct Case {
        const char* stored;
        QString text;
        QStringList notes;
        QString trace;
        long passes;
    };
    // Each case stores a dot note and the test never calls Morse_Defaults, so whatever else a case
    // leaves out really is absent. In the first one N costs two elements of 500 passes; in the
    // last, two dots and a word pause of 3 make 1003.
    const Case cases[] = {
        // The dash reads the dot's note when "DA NOTE" is missing.
        {"[CW Data]\r\nDI NOTE= 100\r\nN=-.\r\n", QStringLiteral("N"), {"100/500", "100/250"}, "|-.|", 1000},
        // A dot note of 5 is the DTMF key 5 for the tone routine.
        {"[CW Data]\r\nDI NOTE=5\r\nE=.\r\n", QStringLiteral("E"), {"5/250"}, "|.|", 500},
        // A character without a code is one word pause.
        {"[CW Data]\r\nDI NOTE=100\r\n", QStringLiteral("?"), {}, "|||", 1000},
        // A length that is no number is no wait.
        {"[CW Data]\r\nDI NOTE=100\r\nDI LENGTH=x\r\nBETWEEN CHARACTER LENGTH=99999\r\nE=.\r\n",
         QStringLiteral("E"),
         {"100/0"},
         "|.|",
         0},
        // Any other symbol of a code is a word pause; codes are read in upper case.
        {"[CW Data]\r\nDI NOTE=100\r\nBETWEEN WORD LENGTH=3\r\nQ=.x.\r\n",
         QStringLiteral("q"),
         {"100/250", "100/250"},
         "|.|.|",
         1003},
    };
    for (const Case& c : cases) {
        // Written before each run: the settings are read from the file when the identification
        // sounds, so no reload is needed between cases.
        folder.write(dtmf, c.stored);
        identify(c.text);
        EXPECT_EQ(notes(), c.notes) << c.stored;
        EXPECT_EQ(rcv().last(), Completed + c.trace) << c.stored;
        EXPECT_EQ(events.count(), c.passes) << c.stored;
    }
}

TEST_F(Morse, anEmptyTextSoundsNothingAndStillReports)
{
    ident.morse.Morse_Defaults();
    identify(QString());
    EXPECT_TRUE(tones.empty());
    EXPECT_EQ(rcv().at(rcv().size() - 2), Completed + QStringLiteral(" @ 21.07.09"));
    // Only the opening bar is left, as there is no character to close.
    EXPECT_EQ(rcv().last(), Completed + QStringLiteral("|"));
}

TEST_F(Morse, heldBackByTheTonesSwitchAndByABusyChannelOnlyWithDetectionOn)
{
    ident.morse.Morse_Defaults();
    dtmfAvailable = false;
    identify(QStringLiteral("E"));
    EXPECT_TRUE(tones.empty());
    // The switch stops the run before its report; no line appears at all.
    EXPECT_TRUE(rcv().isEmpty());

    dtmfAvailable = true;
    ident.cos.COS_Busy = true;
    identify(QStringLiteral("E"));
    EXPECT_EQ(tones.size(), 1u) << "detection off: the busy flag is not looked at";

    ident.cos.COS_Avail.setValue(CheckBox::Checked);
    // Set again after the tick, so that the check does not depend on what ticking does to the
    // flag.
    ident.cos.COS_Busy = true;
    // The earlier run has already reported, so the list is compared by its growth and not for
    // being empty.
    const qsizetype before = rcv().size();
    identify(QStringLiteral("E"));
    EXPECT_TRUE(tones.empty());
    EXPECT_EQ(rcv().size(), before);
}

TEST_F(Morse, aToneDeviceThatSoundsNothingStillRunsThePausesAndReports)
{
    ident.morse.Morse_Defaults();
    ident.morse.DTMF_Play = [](const QString&, int) {};
    identify(QStringLiteral("T"));
    // One dash, one pause after the element: the pause does not depend on whether the tone was
    // heard.
    EXPECT_EQ(events.count(), 500);
    EXPECT_EQ(rcv().last(), Completed + QStringLiteral("|-|"));
}

} // namespace

namespace {

using namespace std::chrono_literals;

// Dots, dashes and their pauses keep their lengths in clock time while a busy window
// makes every pass return at once: a dot stays shorter than a dash, and the whole
// identification takes what it takes on a quiet window.
TEST_F(Morse, elementsAndPausesKeepTheirClockLengthsOnABusyWindow)
{
    ident.morse.Morse_Defaults();
    // The tones wait as the tone routine does.
    std::vector<std::chrono::microseconds> starts;
    // Kept apart from the starts, so a wrong pause and a wrong tone length fail different checks.
    std::vector<std::chrono::microseconds> lengths;
    // Waiting inside the hook makes the tones take up time, which the recording hook from SetUp
    // does not do.
    ident.morse.DTMF_Play = [&](const QString&, int length) {
        const auto start = events.monotonicNow();
        events.waitPasses(length);
        starts.push_back(start);
        lengths.push_back(events.monotonicNow() - start);
    };
    // First a pass that lasts a full millisecond, then one that returns a hundred times faster.
    // Code that merely counted passes would finish in a hundredth of the time in the second round.
    for (const auto passTime : {1000us, 10us}) {
        SCOPED_TRACE(passTime.count());
        starts.clear();
        lengths.clear();
        events.setPassTime(passTime);
        const auto begin = events.monotonicNow();
        identify(QStringLiteral("ET E"));
        const auto took = events.monotonicNow() - begin;
        // E: dot 250 and 500; T: dash 500 and 500; blank: 1000; E: dot 250 and 500.
        ASSERT_EQ(starts.size(), 3u);
        // Start times follow by adding up: 250 + 500 puts T at 750, its 500 + 500 ends at 1750,
        // and the blank's 1000 puts the last E at 2750. That dot and its pause end at 3500.
        EXPECT_EQ(starts[0] - begin, 0ms);
        EXPECT_EQ(starts[1] - begin, 750ms);
        EXPECT_EQ(starts[2] - begin, 2750ms);
        EXPECT_EQ(lengths, (std::vector<std::chrono::microseconds>{250ms, 500ms, 250ms}));
        EXPECT_EQ(took, 3500ms);
    }
}

} // namespace
