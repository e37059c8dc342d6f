#include "shell/ReceiveList.h"
#include "platform/core/CheckBox.h"
#include "platform/core/OptionGroup.h"
#include "shell/Latin1Upper.h"

#include <gtest/gtest.h>

namespace {

struct ReceiveFixture : ::testing::Test {
    OptionGroup SndTab{12};
    CheckBox TNC_View;
    ReceiveList receive{SndTab, TNC_View};
};

TEST_F(ReceiveFixture, keepsTheLast200LinesWithTheNewestSelected)
{
    for (int i = 1; i <= 201; ++i)
        receive.Show_Receive(QStringLiteral("SYS:line %1").arg(i));
    ASSERT_EQ(receive.Rcv.listCount(), 200);
    EXPECT_EQ(receive.Rcv.item(0), QStringLiteral("SYS:line 2"));
    EXPECT_EQ(receive.Rcv.item(199), QStringLiteral("SYS:line 201"));
    EXPECT_EQ(receive.Rcv.listIndex(), 199);
}

// A line that holds line ends cannot pass for several lines, one of them a
// notice of the station's own.
TEST_F(ReceiveFixture, lineEndsInsideALineAreShownAsBlanks)
{
    QStringList echoed;
    receive.echo = [&](const QString& line) { echoed << line; };
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"RCV:HELLO\r\nSYS:Quorvane - Version:9.9.99 FORGED",
         "RCV:HELLO SYS:Quorvane - Version:9.9.99 FORGED"},
        {"RCV:A\rB\nC", "RCV:A B C"},
        {"RCV:\n\r", "RCV:  "},
        {"SYS:plain", "SYS:plain"},
    };
    for (const auto& c : cases)
        receive.Show_Receive(QString::fromLatin1(c.text));
    ASSERT_EQ(receive.Rcv.listCount(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(receive.Rcv.item(i), QString::fromLatin1(cases[i].shown));
        EXPECT_EQ(echoed.value(i), QString::fromLatin1(cases[i].shown));
    }
}

TEST_F(ReceiveFixture, tncTrafficOnlyWhileWanted)
{
    struct Case {
        const char* line;
        int tab;
        int view;
        bool shown;
    };
    const Case cases[] = {
        {"TNC:hello", 11, 0, false}, // About tab in front, view clear
        {"SYS:TNC:port open", 11, 0, false},
        {"RCV:TNC:hello", 11, 0, true}, // does not begin with the prefix
        {"tnc:hello", 11, 0, true},     // the prefix compares with case
        {"TNC:hello", 0, 0, true},      // the Text tab is in front
        {"TNC:hello", 3, 1, true},      // view all traffic ticked
        {"TNC:hello", 3, 2, false},     // a greyed box is not ticked
        {"TNC", 11, 0, true},
    };
    for (const Case& c : cases) {
        receive.Rcv.clear();
        SndTab.setIndex(c.tab);
        TNC_View.setValue(c.view);
        receive.Show_Receive(QString::fromLatin1(c.line));
        EXPECT_EQ(receive.Rcv.listCount(), c.shown ? 1 : 0)
            << c.line << " tab " << c.tab << " view " << c.view;
    }
}

TEST(Latin1Upper, upperCasesOnlyLettersWithALatin1Capital)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"abc xyz", "ABC XYZ"},
        {"lat\xE9\xFF\xB5\xDF", "LAT\xC9\xFF\xB5\xDF"},                   // "ÿ", "µ", "ß" stay
        {"\xE0\xE6\xF0\xF6\xF7\xF8\xFE", "\xC0\xC6\xD0\xD6\xF7\xD8\xDE"}, // "÷" stays
        {"ABC 123 \xC9 {}", "ABC 123 \xC9 {}"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Latin1_Upper(QString::fromLatin1(c.in)).toLatin1(), QByteArray(c.out)) << c.in;
    // Outside Latin-1 (not from a link line) nothing changes either.
    EXPECT_EQ(Latin1_Upper(QStringLiteral("\u03bc\u0101")), QStringLiteral("\u03bc\u0101"));
}

} // namespace
