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

    // Where one line lies in the bytes of a file: its text and the length of its line
    // end (0, 1 or 2).
    struct Span {
        qsizetype start = 0;
        qsizetype size = 0;
        int eolSize = 0;
    };

    // The length of the UTF-8 byte-order mark that opens bytes (3), or 0. Editors put
    // one in front of a file; it belongs to no line.
    static qsizetype bomSize(QByteArrayView bytes)
    {
        return bytes.startsWith(QByteArrayView("\xef\xbb\xbf")) ? 3 : 0;
    }

    // Splits at CR LF, lone LF and lone CR, after a byte-order mark at the start (which
    // is no part of the first line). A final line end does not open another
    // line: "a\r\nb\r\n" is two lines, "" none, "\r\n" one empty line. At most
    // maxLines lines (-1: all).
    static std::vector<RawLine> split(const QByteArray& bytes, qsizetype maxLines = -1);

    // The same lines without a copy: fn(Span) for each, in order, until fn returns false.
    template <class Fn> static void scan(QByteArrayView bytes, Fn&& fn)
    {
        const qsizetype n = bytes.size();
        const char* data = bytes.data();
        qsizetype start = bomSize(bytes);
        while (start < n) {
            qsizetype end = start;
            while (end < n && data[end] != '\r' && data[end] != '\n')
                ++end;
            int eolSize = 0;
            if (end < n)
                eolSize = (data[end] == '\r' && end + 1 < n && data[end + 1] == '\n') ? 2 : 1;
            if (!fn(Span{start, end - start, eolSize}))
                return;
            start = end + eolSize;
        }
    }

    // A line is UTF-8 when it is valid UTF-8, else it is taken as Latin-1 (older
    // files), so any byte sequence decodes and equal bytes always decode alike.
    static QString decode(QByteArrayView line);

    // Blanks of the profile format: space, tab, vertical tab and form feed (never CR
    // or LF, which cannot be inside a line).
    static bool isBlank(QChar c);
    static QString trimmed(QStringView text);
};
