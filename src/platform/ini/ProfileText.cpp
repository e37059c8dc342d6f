/*
 * Turns the bytes of a profile file into lines and text: split() copies out the spans that scan()
 * finds, decode() makes a string of one line's bytes, and trimmed() drops the blanks that
 * isBlank() accepts. No state is kept between calls.
 */
#include "platform/ini/ProfileText.h"

#include <QStringDecoder>

std::vector<ProfileText::RawLine> ProfileText::split(const QByteArray& bytes, qsizetype maxLines)
{
    std::vector<RawLine> lines;
    scan(bytes, [&](const Span& span) {
        // Tested before the append, so a limit of 0 gives no lines.
        if (maxLines >= 0 && qsizetype(lines.size()) >= maxLines)
            return false;
        lines.push_back({bytes.mid(span.start, span.size), bytes.mid(span.start + span.size, span.eolSize)});
        return true;
    });
    return lines;
}

QString ProfileText::decode(QByteArrayView line)
{
    bool ascii = true;
    for (char c : line) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(line);
    // A byte-order mark inside the text stays a character (the one at the start of a
    // file is no part of any line, see scan).
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The conversion runs as the result becomes a QString, so hasError() must come after it. A
    // lone byte E9 is an error here and is then read as Latin-1 "é".
    QString text = utf8.decode(line);
    if (utf8.hasError())
        return QString::fromLatin1(line);
    return text;
}

bool ProfileText::isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\v') ||
           c == QLatin1Char('\f');
}

QString ProfileText::trimmed(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Stopping at last makes a text of blanks an empty string.
    while (first < last && isBlank(text.at(first)))
        ++first;
    while (last > first && isBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first).toString();
}
