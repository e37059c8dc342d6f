/*
 * Subtracts 0x20 from small Latin-1 letters, so é (0xE9) becomes É (0xC9); the sign ÷ (0xF7) is
 * skipped.
 */
#include "services/Latin1Upper.h"

QString Latin1_Upper(const QString& text)
{
    QString upper(text);
    for (QChar& c : upper) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
            c = QChar(char16_t(u - 0x20));
    }
    return upper;
}
