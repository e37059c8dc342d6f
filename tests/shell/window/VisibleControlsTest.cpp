#include "shell/VisibleControls.h"

#include <gtest/gtest.h>

namespace {

TEST(VisibleControls, controlCharactersAreWrittenAsHexEscapesAndTheRestAsItIs)
{
    struct Case {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("RCV:CHAT:PLAIN TEXT"), QStringLiteral("RCV:CHAT:PLAIN TEXT")},
        {QStringLiteral("RCV:CHAT:E\x1b[2K\x1b[1ASYS:ESC-FORGED"),
         QStringLiteral("RCV:CHAT:E\\x1B[2K\\x1B[1ASYS:ESC-FORGED")},
        {QString::fromLatin1("A\0B", 3), QStringLiteral("A\\x00B")},
        {QStringLiteral("TAB\there\a"), QStringLiteral("TAB\\x09here\\x07")},
        {QString::fromLatin1("DEL\x7f C1\x85\x9f NBSP\xa0\xe9"),
         QString::fromLatin1("DEL\\x7F C1\\x85\\x9F NBSP\xa0\xe9")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(visibleControls(c.text), c.shown) << c.text.toStdString();
}

} // namespace
