/*
 * Holds a profile file as a table of lines, each pointing into the bytes that were read or to a
 * text of its own, so untouched lines are written back byte for byte. parse fills the table and
 * two hash indexes, one for sections and one for keys; lookups fold the name, probe by hash and
 * confirm against the line itself. setValue must keep the lines, section starts and indexes in
 * step. After a save, rebase points every line into the saved bytes. Section 0 is the unnamed part
 * before the first header.
 */
#include "platform/ini/ProfileFile.h"

#include "platform/ini/ProfileText.h"

#include <QHashFunctions>

// The last "]" closes the name, so "[a]b] x" names "a]b" and the text after it is ignored.
std::optional<QString> ProfileFile::sectionName(const QString& line)
{
    if (!line.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
    if (close <= 0)
        return std::nullopt;
    return ProfileText::trimmed(QStringView(line).mid(1, close - 1));
}

QString ProfileFile::fold(QStringView name)
{
    return name.toString().toCaseFolded();
}

// The first "=" ends the key, so "a=b=c" has the key "a"; a line without one is all key.
QString ProfileFile::keyOf(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return ProfileText::trimmed(eq >= 0 ? QStringView(line).left(eq) : QStringView(line));
}

namespace {
// A line's bits hold the kind of line end in the lowest two, this flag in the third and the text's
// length above them. Ten bytes of source ended by CR LF give 10 * 8 + 3 = 83.
constexpr quint32 OwnedBit = 4;
constexpr int SizeShift = 3;
// 29 bits remain for the length, so the largest is 536870911.
constexpr qsizetype MaxSourceSize = qsizetype(quint32(-1) >> SizeShift);

// The numbers returned are positions in the table of ends in eol; the two must change together.
quint32 eolKind(QByteArrayView eol)
{
    if (eol.size() == 2)
        return 3;
    if (eol.size() == 1)
        return eol.front() == '\n' ? 1 : 2;
    return 0;
}

// A line whose first character is "[" and that holds a "]" after it. "[" and "]" are
// single bytes in every decoding the store uses, so the bytes tell.
bool isSectionLine(QByteArrayView text)
{
    return !text.isEmpty() && text.front() == '[' && text.lastIndexOf(']') > 0;
}

bool isBlankLine(QByteArrayView text)
{
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\v' && c != '\f')
            return false;
    return true;
}
} // namespace

QByteArrayView ProfileFile::text(const Line& line) const
{
    // For an owned line, start is an index into owned_; otherwise it is a byte offset into
    // source_. The view lasts only until that storage changes.
    if (line.bits & OwnedBit)
        return owned_[line.start];
    return QByteArrayView(source_).sliced(line.start, qsizetype(line.bits >> SizeShift));
}

QByteArrayView ProfileFile::eol(const Line& line)
{
    static constexpr const char* Ends[] = {"", "\n", "\r", "\r\n"};
    const quint32 kind = line.bits & 3;
    return QByteArrayView(Ends[kind], kind == 3 ? 2 : kind == 0 ? 0 : 1);
}

void ProfileFile::setCrLf(Line& line)
{
    // CR LF is kind 3, both bits set, so this turns any kind into it and leaves the flag and
    // length alone.
    line.bits |= 3;
}

ProfileFile::Line ProfileFile::ownedLine(const QByteArray& text)
{
    owned_.push_back(text);
    // The length bits stay 0, as text takes an owned line's size from owned_ itself.
    return Line{quint32(owned_.size() - 1), OwnedBit | 3};
}

void ProfileFile::replaceText(Line& line, const QByteArray& text)
{
    // An owned line is rewritten in place, so repeated writes of one key do not grow.
    if (line.bits & OwnedBit)
        owned_[line.start] = text;
    else
        line = ownedLine(text);
    // A changed line ends in CR LF even where it ended in LF alone before.
    setCrLf(line);
}

QString ProfileFile::foldedKey(quint32 index) const
{
    // The index keeps no names, so the key is worked out from the line's bytes at each comparison.
    const QByteArrayView raw = text(lines_[index]);
    const qsizetype eq = raw.indexOf('=');
    return fold(ProfileText::trimmed(ProfileText::decode(eq >= 0 ? raw.first(eq) : raw)));
}

QString ProfileFile::foldedSection(quint32 section) const
{
    // Section 0 has no header line to read. The others were entered only for lines that hold a
    // bracketed name, so sectionName has a value here.
    if (section == 0)
        return QString();
    return fold(*sectionName(ProfileText::decode(text(lines_[sections_[section].first]))));
}

quint32 ProfileFile::end(quint32 section) const
{
    return section + 1 < sections_.size() ? sections_[section + 1].first : quint32(lines_.size());
}

quint32 ProfileFile::contentEnd(quint32 section) const
{
    const quint32 first = sections_[section].first;
    quint32 at = end(section);
    // Steps back over trailing blank lines so that a new key goes above them: with a header at 4,
    // a key at 5 and blanks at 6 and 7, the result is 6. A header is not blank, so a named section
    // never shrinks past it.
    while (at > first && isBlankLine(text(lines_[at - 1])))
        --at;
    return at;
}

quint32 ProfileFile::sectionHash(const QString& folded)
{
    return quint32(qHash(folded, QHashSeed::globalSeed()));
}

quint32 ProfileFile::keyHash(quint32 section, const QString& folded)
{
    // Mixing in the section number gives the same key different hashes in different sections;
    // otherwise a key used in many sections would pile up under one hash.
    const std::size_t h =
        qHash(folded, QHashSeed::globalSeed()) ^ (std::size_t(section) * 0x9e3779b97f4a7c15ULL);
    return quint32(h ^ (h >> 32));
}

quint32 ProfileFile::findSection(const QString& folded) const
{
    // Different names can share a hash, so the name itself decides.
    return sectionIndex_.find(sectionHash(folded),
                              [&](quint32 section) { return foldedSection(section) == folded; });
}

quint32 ProfileFile::findKey(quint32 section, const QString& folded) const
{
    // Lines with an empty key, such as "=x", are kept in the file but never indexed.
    if (folded.isEmpty())
        return ProfileIndex::None;
    const quint32 first = sections_[section].first;
    const quint32 last = end(section);
    return keyIndex_.find(keyHash(section, folded), [&](quint32 line) {
        // The cheap range test comes first; it rules out lines of other sections before any text
        // is decoded.
        return line >= first && line < last && foldedKey(line) == folded;
    });
}

ProfileFile ProfileFile::parse(const QByteArray& bytes)
{
    ProfileFile file;
    file.source_ = bytes;
    file.bom_ = ProfileText::bomSize(bytes);
    const QByteArrayView all(file.source_);

    // First the counts, so that every vector and index is made once in its final size.
    qsizetype lineCount = 0;
    qsizetype sectionCount = 1;
    qsizetype entryCount = 0;
    ProfileText::scan(all, [&](const ProfileText::Span& span) {
        const QByteArrayView raw = all.sliced(span.start, span.size);
        ++lineCount;
        // Duplicates and empty keys are counted too, so the reserved sizes are upper bounds.
        if (isSectionLine(raw))
            ++sectionCount;
        else if (!isBlankLine(raw))
            ++entryCount;
        return true;
    });
    file.lines_.reserve(std::size_t(lineCount));
    file.sections_.reserve(std::size_t(sectionCount));
    file.sectionIndex_.reserve(sectionCount);
    file.keyIndex_.reserve(entryCount);
    file.sectionIndex_.insert(sectionHash(QString()), 0);

    ProfileText::scan(all, [&](const ProfileText::Span& span) {
        const QByteArrayView raw = all.sliced(span.start, span.size);
        const quint32 end = eolKind(all.sliced(span.start + span.size, span.eolSize));
        Line line{quint32(span.start), (quint32(span.size) << SizeShift) | end};
        if (span.size > MaxSourceSize || span.start > qsizetype(quint32(-1))) {
            // Beyond what a line's place can say (never within the store's bound on files).
            file.owned_.push_back(raw.toByteArray());
            line = Line{quint32(file.owned_.size() - 1), OwnedBit | end};
        }
        const quint32 index = quint32(file.lines_.size());
        file.lines_.push_back(line);
        if (isSectionLine(raw)) {
            const QString folded = fold(*sectionName(ProfileText::decode(raw)));
            const quint32 number = quint32(file.sections_.size());
            file.sections_.push_back(Section{index});
            // The first of several sections with one name is the one found; later ones keep their
            // lines but are not indexed.
            if (file.findSection(folded) == ProfileIndex::None)
                file.sectionIndex_.insert(sectionHash(folded), number);
            return true;
        }
        if (isBlankLine(raw))
            return true;
        const quint32 number = quint32(file.sections_.size() - 1);
        const QString key = file.foldedKey(index);
        // The first entry of a repeated key wins, for reading and for replacing alike.
        if (!key.isEmpty() && file.findKey(number, key) == ProfileIndex::None)
            file.keyIndex_.insert(keyHash(number, key), index);
        return true;
    });
    return file;
}

qsizetype ProfileFile::size() const
{
    qsizetype size = bom_;
    for (const Line& line : lines_)
        size += text(line).size() + eol(line).size();
    return size;
}

bool ProfileFile::serializesTo(QByteArrayView bytes) const
{
    // The size is compared first, which also keeps every slice below within bytes.
    if (bytes.size() != size() || bytes.first(bom_) != QByteArrayView(source_).first(bom_))
        return false;
    qsizetype at = bom_;
    for (const Line& line : lines_) {
        for (const QByteArrayView piece : {text(line), eol(line)}) {
            if (bytes.sliced(at, piece.size()) != piece)
                return false;
            at += piece.size();
        }
    }
    return true;
}

QByteArray ProfileFile::serialize() const
{
    QByteArray bytes;
    bytes.reserve(size());
    bytes.append(QByteArrayView(source_).first(bom_));
    for (const Line& line : lines_)
        bytes.append(text(line)).append(eol(line));
    return bytes;
}

void ProfileFile::rebase(const QByteArray& bytes)
{
    // Leaving everything as it was is still correct: the lines go on using source_ and owned_.
    if (bytes.size() > MaxSourceSize)
        return; // a line's place could not say where it lies
    qsizetype at = bom_;
    for (Line& line : lines_) {
        // Offsets come from the lengths alone, so bytes must be exactly what serialize gives now.
        // With a 3-byte mark and a first line of 5 + 2 bytes, the lines start at 3 and 10. The
        // length is read before the line's old place is overwritten.
        const qsizetype size = text(line).size();
        line = Line{quint32(at), (quint32(size) << SizeShift) | (line.bits & 3)};
        at += size + eol(line).size();
    }
    // Released only after the loop, because text still reads the old storage for lines not yet
    // moved.
    owned_.clear();
    source_ = bytes;
}

int ProfileFile::lineCount() const
{
    return int(lines_.size());
}

std::optional<QString> ProfileFile::value(QStringView section, QStringView key) const
{
    const quint32 s = findSection(fold(ProfileText::trimmed(section)));
    if (s == ProfileIndex::None)
        return std::nullopt;
    const quint32 index = findKey(s, fold(ProfileText::trimmed(key)));
    if (index == ProfileIndex::None)
        return std::nullopt;
    const QString line = ProfileText::decode(text(lines_[index]));
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // A key without "=" exists with an empty value, unlike a missing key, which gives nullopt.
    if (eq < 0)
        return QString();
    return ProfileText::trimmed(QStringView(line).mid(eq + 1));
}

bool ProfileFile::hasKey(QStringView section, QStringView key) const
{
    const quint32 s = findSection(fold(ProfileText::trimmed(section)));
    return s != ProfileIndex::None && findKey(s, fold(ProfileText::trimmed(key))) != ProfileIndex::None;
}

void ProfileFile::endLastLine()
{
    // Without this, a header added after an unended last line would run on in that same line.
    if (!lines_.empty() && !hasEol(lines_.back()))
        setCrLf(lines_.back());
}

bool ProfileFile::setValue(QStringView section, QStringView key, const QString& value)
{
    const QString sectionText = ProfileText::trimmed(section);
    const QString keyText = ProfileText::trimmed(key);
    const QString foldedSection = fold(sectionText);
    const QString foldedKey = fold(keyText);
    const QByteArray valueBytes = value.toUtf8();

    const quint32 s = findSection(foldedSection);
    if (s == ProfileIndex::None) {
        endLastLine();
        const quint32 number = quint32(sections_.size());
        const quint32 first = quint32(lines_.size());
        lines_.push_back(ownedLine('[' + sectionText.toUtf8() + ']'));
        lines_.push_back(ownedLine(keyText.toUtf8() + '=' + valueBytes));
        sections_.push_back(Section{first});
        sectionIndex_.insert(sectionHash(foldedSection), number);
        // The header is at first, so the key's line is the one after it.
        keyIndex_.insert(keyHash(number, foldedKey), first + 1);
        return true;
    }

    const quint32 index = findKey(s, foldedKey);
    if (index != ProfileIndex::None) {
        // The key keeps the spelling it has in the file.
        Line& line = lines_[index];
        // The whole line is compared, not just the value: setting "x" on "Name = x" rewrites it as
        // "Name=x" and returns true.
        const QByteArray changed = keyOf(ProfileText::decode(text(line))).toUtf8() + '=' + valueBytes;
        if (changed == text(line))
            return false;
        replaceText(line, changed);
        return true;
    }

    const quint32 at = contentEnd(s);
    // Section 0 can be empty, and then there is no line before at to look at.
    if (at > sections_[s].first && !hasEol(lines_[at - 1]))
        setCrLf(lines_[at - 1]); // the file's last line had no line end
    const Line added = ownedLine(keyText.toUtf8() + '=' + valueBytes);
    lines_.insert(lines_.begin() + at, added);
    // Entries of this section all stand before the new line; those of later sections
    // move down by one (in the last section only blank lines follow it).
    if (std::size_t(s) + 1 < sections_.size()) {
        for (std::size_t later = s + 1; later < sections_.size(); ++later)
            ++sections_[later].first;
        // Must come before the new key is inserted, or its own entry would be moved too. With at
        // 6, a header at 8 moves to 9 and a key at 9 to 10.
        keyIndex_.shiftFrom(at);
    }
    keyIndex_.insert(keyHash(s, foldedKey), at);
    return true;
}

// Gives the bytes that setValue would add when its only effect is at the end of the file, and
// nullopt otherwise; nothing is changed here.
std::optional<QByteArray> ProfileFile::appendedBytes(QStringView section, QStringView key,
                                                     const QString& value) const
{
    const quint32 s = findSection(fold(ProfileText::trimmed(section)));
    if (s == ProfileIndex::None || std::size_t(s) + 1 != sections_.size())
        return std::nullopt;
    const QString keyText = ProfileText::trimmed(key);
    // Trailing blank lines rule out an append, since setValue would put the key above them; so
    // does a key that is already there.
    if (contentEnd(s) != lines_.size() || findKey(s, fold(keyText)) != ProfileIndex::None)
        return std::nullopt;
    QByteArray bytes;
    // Ends an unfinished last line first: after "a=1" without a line end, adding b with value 2
    // gives "\r\nb=2\r\n".
    if (!lines_.empty() && !hasEol(lines_.back()))
        bytes = "\r\n";
    bytes += keyText.toUtf8() + '=' + value.toUtf8() + "\r\n";
    return bytes;
}
