#include "platform/ini/ProfileFile.h"

#include "platform/ini/ProfileText.h"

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

QString ProfileFile::keyOf(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return ProfileText::trimmed(eq >= 0 ? QStringView(line).left(eq) : QStringView(line));
}

namespace {
constexpr quint32 OwnedBit = 4;
constexpr int SizeShift = 3;
constexpr qsizetype MaxSourceSize = qsizetype(quint32(-1) >> SizeShift);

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
    line.bits |= 3;
}

ProfileFile::Line ProfileFile::ownedLine(const QByteArray& text)
{
    owned_.push_back(text);
    return Line{quint32(owned_.size() - 1), OwnedBit | 3};
}

void ProfileFile::replaceText(Line& line, const QByteArray& text)
{
    // An owned line is rewritten in place, so repeated writes of one key do not grow.
    if (line.bits & OwnedBit)
        owned_[line.start] = text;
    else
        line = ownedLine(text);
    setCrLf(line);
}

ProfileFile ProfileFile::parse(const QByteArray& bytes)
{
    ProfileFile file;
    file.source_ = bytes;
    const QByteArrayView all(file.source_);

    // First the number of lines of each section, so that each holds exactly its lines.
    std::vector<qsizetype> counts{0};
    ProfileText::scan(all, [&](const ProfileText::Span& span) {
        if (isSectionLine(all.sliced(span.start, span.size)))
            counts.push_back(0);
        ++counts.back();
        return true;
    });
    file.sections_.reserve(counts.size());
    file.sections_.front().lines.reserve(std::size_t(counts.front()));

    ProfileText::scan(all, [&](const ProfileText::Span& span) {
        const QByteArrayView raw = all.sliced(span.start, span.size);
        const quint32 end = eolKind(all.sliced(span.start + span.size, span.eolSize));
        Line line{quint32(span.start), (quint32(span.size) << SizeShift) | end};
        if (span.size > MaxSourceSize || span.start > qsizetype(quint32(-1))) {
            // Beyond what a line's place can say (never within the store's bound on files).
            file.owned_.push_back(raw.toByteArray());
            line = Line{quint32(file.owned_.size() - 1), OwnedBit | end};
        }
        if (isSectionLine(raw)) {
            const QString folded = fold(*sectionName(ProfileText::decode(raw)));
            if (!file.sectionIndex_.contains(folded))
                file.sectionIndex_.insert(folded, int(file.sections_.size()));
            Section section;
            section.lines.reserve(std::size_t(counts[file.sections_.size()]));
            section.lines.push_back(line);
            section.lastContent = 0;
            file.sections_.push_back(std::move(section));
            return true;
        }
        Section& section = file.sections_.back();
        const int index = int(section.lines.size());
        section.lines.push_back(line);
        if (isBlankLine(raw))
            return true;
        section.lastContent = index;
        const qsizetype eq = raw.indexOf('=');
        const QString key = fold(ProfileText::trimmed(ProfileText::decode(eq >= 0 ? raw.first(eq) : raw)));
        if (!key.isEmpty() && !section.keys.contains(key))
            section.keys.insert(key, index);
        return true;
    });
    return file;
}

qsizetype ProfileFile::size() const
{
    qsizetype size = 0;
    for (const Section& section : sections_)
        for (const Line& line : section.lines)
            size += text(line).size() + eol(line).size();
    return size;
}

QByteArray ProfileFile::serialize() const
{
    QByteArray bytes;
    bytes.reserve(size());
    for (const Section& section : sections_)
        for (const Line& line : section.lines)
            bytes.append(text(line)).append(eol(line));
    return bytes;
}

int ProfileFile::lineCount() const
{
    int count = 0;
    for (const Section& section : sections_)
        count += int(section.lines.size());
    return count;
}

const ProfileFile::Section* ProfileFile::find(QStringView section) const
{
    const auto it = sectionIndex_.constFind(fold(ProfileText::trimmed(section)));
    return it == sectionIndex_.cend() ? nullptr : &sections_[std::size_t(*it)];
}

int ProfileFile::findLine(const Section& section, QStringView key) const
{
    const QString folded = fold(ProfileText::trimmed(key));
    if (folded.isEmpty())
        return -1;
    return section.keys.value(folded, -1);
}

std::optional<QString> ProfileFile::value(QStringView section, QStringView key) const
{
    const Section* s = find(section);
    if (!s)
        return std::nullopt;
    const int index = findLine(*s, key);
    if (index < 0)
        return std::nullopt;
    const QString line = ProfileText::decode(text(s->lines[std::size_t(index)]));
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return QString();
    return ProfileText::trimmed(QStringView(line).mid(eq + 1));
}

bool ProfileFile::hasKey(QStringView section, QStringView key) const
{
    const Section* s = find(section);
    return s && findLine(*s, key) >= 0;
}

void ProfileFile::endLastLine()
{
    for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
        if (s->lines.empty())
            continue;
        if (!hasEol(s->lines.back()))
            setCrLf(s->lines.back());
        return;
    }
}

bool ProfileFile::setValue(QStringView section, QStringView key, const QString& value)
{
    const QString sectionText = ProfileText::trimmed(section);
    const QString keyText = ProfileText::trimmed(key);
    const QString foldedSection = fold(sectionText);
    const QString foldedKey = fold(keyText);
    const QByteArray valueBytes = value.toUtf8();

    const auto found = sectionIndex_.constFind(foldedSection);
    if (found == sectionIndex_.cend()) {
        endLastLine();
        Section added;
        added.lines.push_back(ownedLine('[' + sectionText.toUtf8() + ']'));
        added.lines.push_back(ownedLine(keyText.toUtf8() + '=' + valueBytes));
        added.keys.insert(foldedKey, 1);
        added.lastContent = 1;
        sectionIndex_.insert(foldedSection, int(sections_.size()));
        sections_.push_back(std::move(added));
        return true;
    }

    Section& s = sections_[std::size_t(*found)];
    const int index = s.keys.value(foldedKey, -1);
    if (index >= 0) {
        // The key keeps the spelling it has in the file.
        Line& line = s.lines[std::size_t(index)];
        const QByteArray changed = keyOf(ProfileText::decode(text(line))).toUtf8() + '=' + valueBytes;
        if (changed == text(line))
            return false;
        replaceText(line, changed);
        return true;
    }

    const int at = s.lastContent + 1;
    if (at > 0 && !hasEol(s.lines[std::size_t(at - 1)]))
        setCrLf(s.lines[std::size_t(at - 1)]); // the file's last line had no line end
    const Line added = ownedLine(keyText.toUtf8() + '=' + valueBytes);
    s.lines.insert(s.lines.begin() + at, added);
    // Entries all stand at or before lastContent, so no index of the section moves.
    s.keys.insert(foldedKey, at);
    s.lastContent = at;
    return true;
}

std::optional<QByteArray> ProfileFile::appendedBytes(QStringView section, QStringView key,
                                                     const QString& value) const
{
    const auto found = sectionIndex_.constFind(fold(ProfileText::trimmed(section)));
    if (found == sectionIndex_.cend() || std::size_t(*found) + 1 != sections_.size())
        return std::nullopt;
    const Section& s = sections_.back();
    const QString keyText = ProfileText::trimmed(key);
    if (s.lastContent + 1 != int(s.lines.size()) || s.keys.contains(fold(keyText)))
        return std::nullopt;
    QByteArray bytes;
    if (!s.lines.empty() && !hasEol(s.lines.back()))
        bytes = "\r\n";
    bytes += keyText.toUtf8() + '=' + value.toUtf8() + "\r\n";
    return bytes;
}
