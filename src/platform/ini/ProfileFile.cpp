#include "platform/ini/ProfileFile.h"

#include "platform/ini/ProfileText.h"

namespace {
const QByteArray CrLf = QByteArrayLiteral("\r\n");
} // namespace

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

ProfileFile ProfileFile::parse(const QByteArray& bytes)
{
    ProfileFile file;
    for (ProfileText::RawLine& raw : ProfileText::split(bytes)) {
        const QString text = ProfileText::decode(raw.text);
        if (auto name = sectionName(text)) {
            const QString folded = fold(*name);
            if (!file.sectionIndex_.contains(folded))
                file.sectionIndex_.insert(folded, int(file.sections_.size()));
            Section section;
            section.lines.push_back({std::move(raw.text), std::move(raw.eol)});
            section.lastContent = 0;
            file.sections_.push_back(std::move(section));
            continue;
        }
        Section& section = file.sections_.back();
        const int index = int(section.lines.size());
        section.lines.push_back({std::move(raw.text), std::move(raw.eol)});
        if (ProfileText::trimmed(text).isEmpty())
            continue;
        section.lastContent = index;
        const QString key = fold(keyOf(text));
        if (!key.isEmpty() && !section.keys.contains(key))
            section.keys.insert(key, index);
    }
    return file;
}

QByteArray ProfileFile::serialize() const
{
    qsizetype size = 0;
    for (const Section& section : sections_)
        for (const Line& line : section.lines)
            size += line.text.size() + line.eol.size();
    QByteArray bytes;
    bytes.reserve(size);
    for (const Section& section : sections_)
        for (const Line& line : section.lines)
            bytes.append(line.text).append(line.eol);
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
    const QString line = ProfileText::decode(s->lines[std::size_t(index)].text);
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
        if (s->lines.back().eol.isEmpty())
            s->lines.back().eol = CrLf;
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
        added.lines.push_back({'[' + sectionText.toUtf8() + ']', CrLf});
        added.lines.push_back({keyText.toUtf8() + '=' + valueBytes, CrLf});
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
        const QByteArray text = keyOf(ProfileText::decode(line.text)).toUtf8() + '=' + valueBytes;
        if (text == line.text)
            return false;
        line.text = text;
        line.eol = CrLf;
        return true;
    }

    const int at = s.lastContent + 1;
    if (at > 0 && s.lines[std::size_t(at - 1)].eol.isEmpty())
        s.lines[std::size_t(at - 1)].eol = CrLf; // the file's last line had no line end
    s.lines.insert(s.lines.begin() + at, Line{keyText.toUtf8() + '=' + valueBytes, CrLf});
    // Entries all stand at or before lastContent, so no index of the section moves.
    s.keys.insert(foldedKey, at);
    s.lastContent = at;
    return true;
}
