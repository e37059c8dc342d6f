#pragma once

#include <QString>

// The station's "blanks removed at both ends": only space characters count as
// blanks; tabs, CR and LF stay.
inline QString Trim_Blanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}
