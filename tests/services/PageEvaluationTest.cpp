#include "services/PageEvaluation.h"
#include "platform/core/ListBox.h"
#include "platform/ini/IniControl.h"
#include "services/LineWalk.h"
#include "services/LookupMethod.h"
#include "shell/Settings.h"
#include "shell/SplitToken.h"
#include "support/FakeClock.h"
#include "support/TempFolder.h"

#include <QFile>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class PageEvaluationTest : public ::testing::Test {
protected:
    // The side's evaluation of page under method m; what it listed.
    QStringList evaluate(const QString& page, int m, bool startFound, bool searchSide)
    {
        method.ValMthd.setIndex(m);
        // The parsers rewrite the buffer they are given, so they get a copy and the caller's page
        // stays unchanged.
        QString buffer = page;
        // The flag is input as well as output: a page without a deciding marker must leave it at
        // this value.
        found = startFound;
        // Tests call this in a loop, so lines from the case before must not remain in the list.
        list.clear();
        if (searchSide)
            evaluation.Parse_Search_Page(buffer, found, list);
        else
            evaluation.Parse_Validate_Page(buffer, found, list);
        return list.items();
    }
    QStringList validate(const QString& page, int m, bool startFound = false)
    {
        return evaluate(page, m, startFound, false);
    }
    QStringList search(const QString& page, int m, bool startFound = false)
    {
        return evaluate(page, m, startFound, true);
    }
    // The two lines that follow the page's own lines in the list when the HamCall page has been
    // saved.
    QStringList location() const
    {
        return {QStringLiteral("Use your Web Browser and Open File:"),
                QStringLiteral(": ") + folder.path() + QStringLiteral("/CALLSIGN.HTM")};
    }

    // Members are built in the order of declaration, and settings, method and evaluation each use
    // ones above them, so this order must be kept.
    TempFolder folder;
    IniControl ini;
    FakeClock clock;
    Settings settings{folder.path(), ini, clock};
    LookupMethod method{settings};
    QString host = QStringLiteral("calls.example");
    PageEvaluation evaluation{method, folder.path(), host};
    ListBox list;
    bool found = false;
};

TEST_F(PageEvaluationTest, qrzMarkersDecideFoundAndWhatIsListed)
{
    const QString header[] = {QStringLiteral("Validated from QRZ"), QString(18, QLatin1Char('*'))};
    const struct {
        const char* page;
        bool startFound;
        bool found;
        QStringList listed;
    } cases[] = {
        {"1 MATCH WAS RETURNED ... NOT FOUND", false, false, {}},
        {"no such call: not found", true, false, {}},
        {"1 match was returned", false, true, {}}, // no record marker
        {"busy, try later", true, true, {}},       // neither marker: flag kept
        {"busy, try later", false, false, {}},
        {"callsign: k1abc\n1 match was returned\n<pre>  callsign: w1aw\nx",
         false,
         true,
         // The record from the first "CALLSIGN:"; the character after each LF is dropped.
         {header[0], header[1], "CALLSIGN: K1ABC", "MATCH WAS RETURNED", "PRE>  CALLSIGN: W1AW"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(validate(QString::fromLatin1(c.page), LookupMethod::QRZ, c.startFound), c.listed);
        EXPECT_EQ(found, c.found);
    }
}

TEST_F(PageEvaluationTest, otherMethodsEvaluateNothing)
{
    // The pages hold markers that would set or clear the flag under other methods; here it goes in
    // as true and must come back as true.
    for (int m : {int(LookupMethod::UALR), int(LookupMethod::None)}) {
        EXPECT_TRUE(validate(QStringLiteral("1 MATCH WAS RETURNED LONGITUDE"), m, true).isEmpty());
        EXPECT_TRUE(found);
        EXPECT_TRUE(search(QStringLiteral("WAS NOT FOUND"), m, true).isEmpty());
        EXPECT_TRUE(found);
    }
    // These methods must not save a page either.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("CALLSIGN.HTM"))));
}

TEST_F(PageEvaluationTest, hamCallTagsBecomeLineBreaksAndMarkersFilterLines)
{
    const struct {
        const char* page;
        bool found;
        QStringList listed;
    } cases[] = {
        {"AB<I>CD", false, {"AB", "CD"}},
        {"<B>Q</B><B>LONG</B>", false, {"LONG"}}, // one character between tags: not listed
        {"W1AW\nLONGITUDE 7\nIF YOU KNOW HIM\nNEW! THINGS\nAFTER", true, {"W1AW", "LONGITUDE 7"}},
        {"A1\nIF YOU NOTICE A FAULT\nLONGITUDE 1", false, {"A1"}},
        {"LONGITUDE 1\nNOT FOUND IN THE DATABASE\nB2", false, {"LONGITUDE 1", "B2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(search(QString::fromLatin1(c.page), LookupMethod::BuckMaster), c.listed + location());
        EXPECT_EQ(found, c.found);
    }
}

TEST_F(PageEvaluationTest, hamCallLinksBecomeAbsoluteInTheLocationPage)
{
    method.ValMthd.setIndex(LookupMethod::BuckMaster);
    QString buffer = QStringLiteral("<a href=\"/x.html\">x</a><img src=/y.gif><a href=\"http://other/\">");
    evaluation.Parse_Validate_Page(buffer, found, list);
    const QString expected =
        QStringLiteral("<A HREF=\"http://calls.example/X.HTML\">X</A><IMG SRC=\"http://calls.example/"
                       "Y.GIF><A HREF=\"HTTP://OTHER/\">");
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(folder.read(QStringLiteral("CALLSIGN.HTM")), expected.toLatin1() + "\r\n");

    // "Was not found" leaves the file as it was.
    validate(QStringLiteral("W9XYZ was not found"), LookupMethod::BuckMaster, true);
    EXPECT_FALSE(found);
    EXPECT_TRUE(list.items().isEmpty());
    EXPECT_EQ(folder.read(QStringLiteral("CALLSIGN.HTM")), expected.toLatin1() + "\r\n");
}

TEST_F(PageEvaluationTest, hamCallLinkOutsideATagIsListedInUpperCase)
{
    // The location page keeps the prefix as inserted; the list is all upper case.
    EXPECT_EQ(validate(QStringLiteral("Text a=/b outside"), LookupMethod::BuckMaster),
              QStringList{"TEXT A=\"HTTP://CALLS.EXAMPLE/B OUTSIDE"} + location());
    EXPECT_EQ(folder.read(QStringLiteral("CALLSIGN.HTM")),
              QByteArray("TEXT A=\"http://calls.example/B OUTSIDE\r\n"));
}

TEST_F(PageEvaluationTest, hamCallPageIsListedWhenTheFileCannotBeWritten)
{
    // The parent folder does not exist, so CALLSIGN.HTM cannot be created there.
    PageEvaluation nowhere(method, folder.file(QStringLiteral("missing/folder")), host);
    method.ValMthd.setIndex(LookupMethod::BuckMaster);
    QString buffer = QStringLiteral("W1AW<BR>LONGITUDE 3");
    nowhere.Parse_Search_Page(buffer, found, list);
    EXPECT_TRUE(found);
    EXPECT_EQ(list.items().mid(0, 2), (QStringList{"W1AW", "LONGITUDE 3"}));
    // Two more lines follow the two from the page; their wording is not compared.
    EXPECT_EQ(list.listCount(), 4);
}

TEST_F(PageEvaluationTest, hostWithLinkMarkersOfItsOwnStillEnds)
{
    // This host contains =/ and ="/, the very forms that links are recognised by. Searching the
    // inserted text again would find them each time and go on without end.
    QString odd = QStringLiteral("a=/b=\"/");
    PageEvaluation evaluationOdd(method, folder.path(), odd);
    method.ValMthd.setIndex(LookupMethod::BuckMaster);
    QString buffer = QStringLiteral("<A HREF=/X>");
    evaluationOdd.Parse_Search_Page(buffer, found, list);
    // The host must appear once, with the markers inside it left as they are.
    EXPECT_EQ(buffer, QStringLiteral("<A HREF=\"http://a=/b=\"//X>"));
}

TEST(LineWalkTest, takesTheSameLinesAsSplitTokenOnTheShrinkingRest)
{
    for (const char* text : {"", " ", "A", "A\nB", "A\n\nB\n", " A \n  B  \n   ", "\n", "\n\n", "A\n   ",
                             "  \n x", "A\r\n B\r\n", "x\n \n \ny"}) {
        SCOPED_TRACE(text);
        QStringList expected;
        QString rest = QString::fromLatin1(text);
        QString head;
        while (!rest.isEmpty()) {
            Split_Token(head, rest, QStringLiteral("\n"));
            expected << head;
        }
        const QString whole = QString::fromLatin1(text);
        LineWalk walk(whole);
        QStringList got;
        QString line;
        while (walk.next(line))
            got << line;
        EXPECT_EQ(got, expected);
    }
}

} // namespace
