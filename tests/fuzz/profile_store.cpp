// The profile-file store, reader against writer: a file of any bytes, then writes of
// any section, key and value. Each write is either refused, leaving the file's bytes
// as they were, or read back as written (without its blanks at either end) through
// the writing control, a fresh control and a fresh parse of the bytes on disk; the
// bytes always parse to themselves again, and every value stored earlier still reads
// as its last write.
#include "FuzzInput.h"

#include "platform/ini/IniControl.h"
#include "platform/ini/ProfileFile.h"
#include "platform/ini/ProfileText.h"

#include <QFile>

#include <map>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QString read(IniControl& ini, const QString& path, const QString& section, const QString& key)
{
    ini.setIniFile(path);
    ini.setIniSection(section);
    ini.setIniKey(key);
    return ini.IniValue();
}

QString folded(const QString& name)
{
    return ProfileText::trimmed(name).toCaseFolded();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment& env = FuzzEnvironment::get();
    FuzzInput in(data, size);
    const QString path = env.folder() + QStringLiteral("/Quorvane.INI");
    const QByteArray initial = in.field('\x02');
    if (!writeAll(path, initial))
        return 0;

    IniControl writer;
    // Names as the file spells them and the values they were last stored with.
    std::map<std::pair<QString, QString>, std::pair<std::pair<QString, QString>, QString>> stored;
    for (int op = 0; op < 16 && !in.atEnd(); ++op) {
        const QString section = QString::fromUtf8(in.field());
        const QString key = QString::fromUtf8(in.field());
        const QString value = QString::fromUtf8(in.field('\x02'));
        const QByteArray before = readAll(path);

        writer.setIniFile(path);
        writer.setIniSection(section);
        writer.setIniKey(key);
        const bool ok = writer.setIniValue(value);
        const QByteArray after = readAll(path);
        if (!ok) {
            FUZZ_CHECK(!writer.lastWriteError().isEmpty());
            FUZZ_CHECK(after == before);
            continue;
        }
        const QString expected = ProfileText::trimmed(value);
        FUZZ_CHECK(writer.IniValue() == expected);
        IniControl fresh;
        FUZZ_CHECK(read(fresh, path, section, key) == expected);
        FUZZ_CHECK(ProfileFile::parse(after).value(section, key).value_or(QStringLiteral("\x01missing")) ==
                   expected);
        stored[{folded(section), folded(key)}] = {{section, key}, expected};
    }

    const QByteArray final = readAll(path);
    const ProfileFile parsed = ProfileFile::parse(final);
    FUZZ_CHECK(parsed.serialize() == final);
    IniControl fresh;
    for (const auto& [name, entry] : stored) {
        const auto& [spelled, value] = entry;
        FUZZ_CHECK(read(fresh, path, spelled.first, spelled.second) == value);
        FUZZ_CHECK(parsed.value(spelled.first, spelled.second) == value);
    }
    return 0;
}
