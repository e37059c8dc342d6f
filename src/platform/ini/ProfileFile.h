#pragma once

#include "platform/ini/ProfileIndex.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// One profile (INI) file held as its lines, with Windows profile-file semantics:
// - A section line is a line whose first character is "[" and that holds a "]" after
//   it; its name is the text between the "[" and the last "]", blanks dropped at both
//   ends ("[Mode]  " and "[ Mode ]" are both "Mode"). A line with blanks before its
//   "[" is not a section line. The INI editor finds sections by sectionName(), so an
//   edit goes to the section the store sees.
// - Every other non-blank line is an entry: key = the text before the first "=",
//   value = the text after it, both without blanks at either end; a line without "="
//   is a key with an empty value. Entries above the first section line belong to the
//   section with the empty name.
// - Section and key names compare without regard to case. Only the first section of
//   a name counts, and within it only the first entry of a key.
// - Lines that a change does not touch keep their bytes and line ends; a new or
//   changed line ends CR LF. A new key goes after the last non-blank line of its
//   section, a new section at the end of the file.
// The class checks no layout rules: callers pass names and values that ProfileRules
// accepted.
// - A UTF-8 byte-order mark at the start of the file belongs to no line (an editor
//   put it there): the first section is found behind it, and it stays in place.
// Memory: the parsed file shares the bytes it was parsed from and keeps, per line,
// only where the line lies in them (8 bytes), per section 8 bytes, and one index
// of sections and one of keys that hold no names (ProfileIndex); only changed and
// added lines own bytes of their own. So any file reads in a small multiple of its
// size, however many sections or keys it has.
class ProfileFile {
public:
    ProfileFile() = default; // the empty (or missing) file

    static ProfileFile parse(const QByteArray& bytes);
    // The section a line opens, or nothing when it is not a section line.
    static std::optional<QString> sectionName(const QString& line);
    QByteArray serialize() const;

    // The value without blanks at either end; nothing when the section or key is missing.
    std::optional<QString> value(QStringView section, QStringView key) const;
    bool hasKey(QStringView section, QStringView key) const;

    // Stores value under section and key (both taken without blanks at either end);
    // returns whether the bytes of the file changed.
    bool setValue(QStringView section, QStringView key, const QString& value);
    // The bytes that setValue(section, key, value) adds when it only adds them at the
    // end of the file: the key is new in the file's last section and nothing follows
    // that section's last entry, not even a blank line. A last line without a line
    // end gets one first. Nothing for every other write.
    std::optional<QByteArray> appendedBytes(QStringView section, QStringView key, const QString& value) const;
    // The size of serialize() in bytes.
    qsizetype size() const;
    // Whether serialize() would give bytes (without making it).
    bool serializesTo(QByteArrayView bytes) const;
    // After bytes, the result of serialize(), were written: the file holds its lines
    // in them from now on, so that changed lines give up their own bytes and the
    // file shares the bytes kept of it (no change of what it holds).
    void rebase(const QByteArray& bytes);

    int lineCount() const;

private:
    // A line: where its text lies (in source_, or owned_[start] when owned) and its line
    // end. bits: line end kind (0 none, 1 LF, 2 CR, 3 CR LF) in bits 0-1, owned in bit 2,
    // the length of a source line's text above.
    struct Line {
        quint32 start = 0;
        quint32 bits = 0;
    };
    // A section's lines are lines_[first, first of the next section); its section line
    // comes first, except in the leading block (section 0).
    struct Section {
        quint32 first = 0;
    };

    QByteArrayView text(const Line& line) const;
    static QByteArrayView eol(const Line& line);
    static void setCrLf(Line& line);
    bool hasEol(const Line& line) const { return (line.bits & 3) != 0; }
    // A line of bytes of its own, ended CR LF.
    Line ownedLine(const QByteArray& text);
    void replaceText(Line& line, const QByteArray& text);

    static QString fold(QStringView name);
    // The key of an entry line, blanks dropped; empty for a blank line.
    static QString keyOf(const QString& line);
    // The folded key of the entry line at index (empty for a line without a key).
    QString foldedKey(quint32 index) const;
    // The folded name of a section (empty for the leading block).
    QString foldedSection(quint32 section) const;
    quint32 end(quint32 section) const;
    // The index after the last non-blank line of a section (its first when it has none).
    quint32 contentEnd(quint32 section) const;
    static quint32 sectionHash(const QString& folded);
    static quint32 keyHash(quint32 section, const QString& folded);
    // The section of a folded name, or ProfileIndex::None.
    quint32 findSection(const QString& folded) const;
    // The line of a folded key in a section, or ProfileIndex::None.
    quint32 findKey(quint32 section, const QString& folded) const;
    void endLastLine();

    QByteArray source_;             // the bytes parsed (shared, not copied)
    qsizetype bom_ = 0;             // the byte-order mark in front of the first line
    std::vector<QByteArray> owned_; // texts of changed and added lines
    std::vector<Line> lines_;
    std::vector<Section> sections_{Section{}}; // [0] is the block above the first section
    ProfileIndex sectionIndex_;                // section numbers by folded name
    ProfileIndex keyIndex_;                    // entry lines by section and folded key
};
