/*
 * Checks a splitter that cuts a head off the front of a text in place. A table covers single cuts,
 * then a loop drains a whole buffer; both read the head and the shortened rest back from the
 * arguments.
 */
#include "shell/SplitToken.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(SplitToken, takesTheTextBeforeTheFirstSeparator)
{
    // Blanks around the head and before the rest go, tabs and line ends stay. The cut takes one
    // character even for "::", so "ab::cd" leaves ":cd"; without a match, or with an empty
    // separator, the whole text becomes the head.
    const struct {
        const char* rest;
        const char* separator;
        const char* head;
        const char* restAfter;
    } cases[] = {
        {"AB , CD", ",", "AB", "CD"},
        {"AB", ",", "AB", ""},
        {"", ",", "", ""},
        {",CD", ",", "", "CD"},
        {"A,,B", ",", "A", ",B"},
        {"  A  ", ",", "A", ""},
        {"line one\rline two\r", "\r", "line one", "line two\r"},
        {"\tA\t,B\n", ",", "\tA\t", "B\n"},
        {"reply\n\nnext", "\n", "reply", "\nnext"},
        {"aXbxc", "x", "aXb", "c"},
        {"ab::cd", "::", "ab", ":cd"},
        {"150 Opening (1024 bytes)", "(", "150 Opening", "1024 bytes)"},
        {"1024 bytes)", " ", "1024", "bytes)"},
        {"abc", "", "abc", ""},
        {"   ", ",", "", ""},
    };
    for (const auto& c : cases) {
        QString head = QStringLiteral("old");
        QString rest = QString::fromUtf8(c.rest);
        Split_Token(head, rest, QString::fromUtf8(c.separator));
        EXPECT_EQ(head.toStdString(), c.head)
            << "rest \"" << c.rest << "\" separator \"" << c.separator << '"';
        EXPECT_EQ(rest.toStdString(), c.restAfter)
            << "rest \"" << c.rest << "\" separator \"" << c.separator << '"';
    }
}

TEST(SplitToken, takesALineAtATimeOffABuffer)
{
    QString buffer = QStringLiteral("first\rsecond\r\rthird");
    QStringList heads;
    QString head;
    // The last piece has no separator and empties the buffer, which ends the loop; the doubled \r
    // gives an empty head.
    while (!buffer.isEmpty()) {
        Split_Token(head, buffer, QStringLiteral("\r"));
        heads << head;
    }
    EXPECT_EQ(heads, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QString(),
                                  QStringLiteral("third")}));
}

} // namespace
