#include "platform/core/CheckBox.h"
#include "platform/core/OptionGroup.h"
#include "shell/ReceiveList.h"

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

TEST_F(ReceiveFixture, tncTrafficOnlyWhileWanted)
{
    struct Case {
        const char* line;
        int tab;
        int view;
        bool shown;
    };
    const Case cases[] = {
        {"TNC:hello", 11, 0, false},          // About tab in front, view clear
        {"SYS:TNC:port open", 11, 0, false},
        {"RCV:TNC:hello", 11, 0, true},       // does not begin with the prefix
        {"tnc:hello", 11, 0, true},           // the prefix compares with case
        {"TNC:hello", 0, 0, true},            // the Text tab is in front
        {"TNC:hello", 3, 1, true},            // view all traffic ticked
        {"TNC:hello", 3, 2, false},           // a greyed box is not ticked
        {"TNC", 11, 0, true},
    };
    for (const Case& c : cases) {
        receive.Rcv.clear();
        SndTab.setIndex(c.tab);
        TNC_View.setValue(c.view);
        receive.Show_Receive(QString::fromLatin1(c.line));
        EXPECT_EQ(receive.Rcv.listCount(), c.shown ? 1 : 0) << c.line << " tab " << c.tab << " view " << c.view;
    }
}

}  // namespace
