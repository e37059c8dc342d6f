#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// The text rules shared by the profile-file store and the line-by-line viewers of
// the same files, so that all of them see the same lines.
class ProfileText {
public:
    // One line of a file as stored: its bytes without the line end, and the line end
    // itself ("\r\n", "\n", "\r", or empty for a last line that has none).
    struct RawLine {
        QByteArray text;
        QByteArray eol;
    };

    // Bounds of what the store reads and writes (bytes of a file, characters of a value,
    // of a key and of a section name).
    static constexpr qint64 MaxFileBytes = 32LL * 1024 * 1024;
    static constexpr qsizetype MaxValueChars = 65536;
    static constexpr qsizetype MaxNameChars = 4096;

    ProfileText() = delete;

    // Splits at CR LF, lone LF and lone CR. A final line end does not open another
    // line: "a\r\nb\r\n" is two lines, "" none, "\r\n" one empty line.
    static std::vector<RawLine> split(const QByteArray& bytes);

    // A line is UTF-8 when it is valid UTF-8, else it is taken as Latin-1 (older
    // files), so any byte sequence decodes and equal bytes always decode alike.
    static QString decode(QByteArrayView line);

    // Blanks of the profile format: space, tab, vertical tab and form feed (never CR
    // or LF, which cannot be inside a line).
    static bool isBlank(QChar c);
    static QString trimmed(QStringView text);
};
