/*
 * Checks the lines a caller is sent on connecting, and their order: the station's name, what is
 * available, the local call sign, the version and then the welcome file. The tests set the
 * switches, hooks and file first, then call Send_Welcome directly and compare the trace, which
 * also holds what goes to the TNC.
 */
#include "AdmissionFixture.h"

#include <QRegularExpression>

namespace {

// Hides the program's own Greeting inside this namespace, so that one has to be written ::Greeting
// here.
struct Greeting : AdmissionFixture {
    // What the caller heard after the version line (the file's part).
    QStringList greet()
    {
        // Puts a caller in the box for the greeting to use. That starts an admission run, whose
        // lines are cleared so that only the direct call is returned.
        station->boxes.CallSign[0].setText(QStringLiteral("K5ABC"));
        trace.clear();
        station->admission.greeting.Send_Welcome();
        return trace;
    }
    static QStringList sent(const QStringList& lines)
    {
        QStringList out;
        for (const QString& l : lines)
            out << QStringLiteral("SND:") + l;
        return out;
    }
};

TEST_F(Greeting, linesInOrderWithNothingAvailable)
{
    // Compares the whole trace, so nothing may follow the version line when there is no welcome
    // file.
    EXPECT_EQ(greet(),
              sent({QStringLiteral("CONNECTED TO QUORVANE"), QStringLiteral("INFO:QUORVANE NOT ATTENDED"),
                    QStringLiteral("INFO:REMOTE RADIO NOT AVAILABLE"),
                    QStringLiteral("INFO:REMOTE TNC NOT AVAILABLE"),
                    QStringLiteral("INFO:REMOTE DTMF NOT AVAILABLE"),
                    QStringLiteral("INFO:You have connected to:W1AW"),
                    QStringLiteral("INFO:Please remember to Id as appropriate."),
                    QStringLiteral("INFO:Quorvane - Version:5.0.84")}));
}

TEST_F(Greeting, theTncTakesTheCallersCallSignBeforeTheCallerHearsOfIt)
{
    // The TNC is told MYCALL with the caller's call sign before the caller reads that it is
    // available.
    tncOpen = true;
    station->switches.Attended.setValue(CheckBox::Checked);
    station->admission.greeting.RAD_Open = [] { return true; };
    station->admission.greeting.DTMF_Avail = [] { return true; };
    const QStringList expected = {
        QStringLiteral("SND:CONNECTED TO QUORVANE"),
        QStringLiteral("SND:INFO:QUORVANE ATTENDED"),
        QStringLiteral("SND:INFO:REMOTE RADIO AVAILABLE"),
        QStringLiteral("TNC<") + QChar(3),
        QStringLiteral("TNC<MYCALL K5ABC"),
        QStringLiteral("SND:INFO:REMOTE TNC AVAILABLE"),
        QStringLiteral("SND:INFO:REMOTE DTMF AVAILABLE"),
    };
    EXPECT_EQ(greet().mid(0, expected.size()), expected);
}

TEST_F(Greeting, theWelcomeFileFollowsTheVersionLine)
{
    struct Case {
        const char* name;
        QString file; // as spelled in the folder; empty: no file
        QByteArray bytes;
        QStringList lines;
    };
    // Both "\r\n" and "\n" end a line, and a last line without an end counts too. An empty line is
    // sent as a bare "INFO:", blanks in front stay, and a closing line end adds no extra line:
    // "hi\r\n" gives one.
    const Case cases[] = {
        {"missing", QString(), {}, {}},
        {"empty", QStringLiteral("WELCOME.TXT"), {}, {}},
        {"linesAsTheyAre",
         QStringLiteral("WELCOME.TXT"),
         "Hello there\r\n\r\n  73 de W1AW\nlast",
         {QStringLiteral("INFO:Hello there"), QStringLiteral("INFO:"), QStringLiteral("INFO:  73 de W1AW"),
          QStringLiteral("INFO:last")}},
        {"nameInAnyCase", QStringLiteral("welcome.txt"), "hi\r\n", {QStringLiteral("INFO:hi")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Where file names are case-sensitive these are two files, so both must go or the case
        // before would leave its text behind.
        for (const QString& name : {QStringLiteral("WELCOME.TXT"), QStringLiteral("welcome.txt")})
            QFile::remove(folder.file(name));
        if (!c.file.isEmpty()) {
            ASSERT_TRUE(folder.write(c.file, c.bytes));
        }
        const QStringList heard = greet();
        const qsizetype version = heard.indexOf(QStringLiteral("SND:INFO:Quorvane - Version:5.0.84"));
        // Without the version line the index would be -1, and the mid() below would compare the
        // whole greeting.
        ASSERT_GE(version, 0);
        EXPECT_EQ(heard.mid(version + 1), sent(c.lines));
    }
}

TEST_F(Greeting, whatIsReadOfALongFileIsBounded)
{
    // Cut to 2048 characters for the link, "INFO:" included, so 2043 of the 3000 x remain. The 4
    // added in the check is the trace's "SND:".
    QByteArray bytes = QByteArray(3000, 'x') + "\r\n";
    for (int i = 0; i < 1000; ++i)
        bytes += "line " + QByteArray::number(i) + "\r\n";
    ASSERT_TRUE(folder.write(QStringLiteral("WELCOME.TXT"), bytes));
    const QStringList heard = greet();
    // Picks the file's lines alone; the fixed greeting lines go on with capitals after "INFO:".
    const QStringList file = heard.filter(QRegularExpression(QStringLiteral("^SND:INFO:(x|line )")));
    ASSERT_EQ(file.size(), ::Greeting::MaxFileLines);
    // A line too long for the link is cut to one link line.
    EXPECT_EQ(file[0].size(), 4 + 2048);
    // The cut is noted once in the station's own receive list, not sent to the caller.
    EXPECT_EQ(heard.filter(QStringLiteral("SYS:WELCOME.TXT sent in part")).size(), 1);
}

} // namespace
