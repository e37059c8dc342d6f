#pragma once

#include <QString>

#include <algorithm>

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

// A text kept as one line: each line end inside it (CR LF, a lone CR, a lone LF)
// becomes one blank, so that outside text can never start a line of its own.
inline QString Without_Line_Breaks(QString text)
{
    // Most texts hold no line end: one look and the text as it is (every received
    // line passes here).
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; }))
        return text;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}
