#include "platform/ini/ProfileText.h"

#include <QStringDecoder>

std::vector<ProfileText::RawLine> ProfileText::split(const QByteArray& bytes)
{
    std::vector<RawLine> lines;
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && bytes.at(end) != '\r' && bytes.at(end) != '\n')
            ++end;
        qsizetype eolLength = 0;
        if (end < n)
            eolLength = (bytes.at(end) == '\r' && end + 1 < n && bytes.at(end + 1) == '\n') ? 2 : 1;
        lines.push_back({bytes.mid(start, end - start), bytes.mid(end, eolLength)});
        start = end + eolLength;
    }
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
    // A byte-order mark stays a character: the line is shown and matched as stored.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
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
    while (first < last && isBlank(text.at(first)))
        ++first;
    while (last > first && isBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first).toString();
}
