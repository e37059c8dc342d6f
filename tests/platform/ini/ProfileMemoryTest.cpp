#include "IniFixture.h"

#include "platform/ini/ProfileFile.h"
#include "platform/ini/ProfileLines.h"
#include "platform/ini/ProfileText.h"
#include "support/ProcessStatus.h"
#include "support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool HeapCounted = false; // the sanitizer's allocator keeps its own books
#else
constexpr bool HeapCounted = true;
#endif

qint64 heapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

qint64 peakMemory()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// size bytes of one-key sections, each named anew: "[S1]", "k=v", "[S2]", ...
QByteArray sections(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (int i = 1; bytes.size() < size - 32; ++i)
        bytes += "[S" + QByteArray::number(i) + "]\r\nk=v\r\n";
    return bytes;
}

// size bytes of distinct keys: "K1=v", "K2=v", ...
QByteArray keys(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (int i = 1; bytes.size() < size - 32; ++i)
        bytes += "K" + QByteArray::number(i) + "=v\r\n";
    return bytes;
}

// Files inside the store's bound read in a small multiple of their size, however
// their lines are made; each case is parsed, checked and measured while it is held.
TEST(ProfileMemory, anyFileInsideTheBoundParsesInASmallMultipleOfItsSize)
{
    if (!HeapCounted)
        GTEST_SKIP() << "heap use is not measurable under the sanitizer";
    // A quarter of the bound: the multiple does not depend on the size.
    const qsizetype size = qsizetype(ProfileText::MaxFileBytes / 4);
    const auto repeated = [size](const QByteArray& unit) {
        QByteArray bytes;
        bytes.reserve(size);
        while (bytes.size() + unit.size() <= size)
            bytes.append(unit);
        return bytes;
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"line ends", QByteArray(size, '\n')},
        {"short entries", repeated("a=1\n")},
        {"one section, CR LF ends", "[S]\r\n" + repeated("\r\n")},
        {"blank lines", repeated(" \r")},
        {"one-key sections", sections(size)},
        {"one section of many keys", "[ValidUsers]\r\n" + keys(size)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 before = heapInUse();
        ProfileFile file = ProfileFile::parse(c.bytes);
        const qint64 used = heapInUse() - before;
        EXPECT_LT(used, 12 * qint64(c.bytes.size())) << used / (1024 * 1024) << " MiB";
        EXPECT_EQ(file.serialize(), c.bytes);
        EXPECT_TRUE(file.setValue(u"New", u"key", QStringLiteral("value")));
        EXPECT_EQ(file.value(u"NEW", u"Key"), QStringLiteral("value"));
    }
}

class ProfileMemoryStore : public IniFixture {};

// What a look-up keeps of a valid-users list follows the file's size, not the count of
// its sections: the private memory of the process, before and after the first read and
// a write, stays within a few times the file.
TEST_F(ProfileMemoryStore, aLookUpInAFileOfManySectionsKeepsAFewTimesTheFile)
{
    if (!HeapCounted)
        GTEST_SKIP() << "memory is not measurable under the sanitizer";
    const struct {
        const char* name;
        int sections;
    } cases[] = {{"100,000 sections", 100000}, {"400,000 sections", 400000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        for (int i = 1; i <= c.sections; ++i)
            bytes += "[S" + QByteArray::number(i) + "]\r\nk=v\r\n";
        bytes += "[ValidUsers]\r\nW1PEER=Club\r\n";
        ASSERT_TRUE(folder.write(QStringLiteral("Users.INI"), bytes));
        IniControl store;
        const auto address = [&](const char* key) {
            store.setIniFile(folder.file(QStringLiteral("Users.INI")));
            store.setIniSection(QStringLiteral("ValidUsers"));
            store.setIniKey(QString::fromLatin1(key));
        };
        ::malloc_trim(0);
        const qint64 before = privateKiB(::getpid()) * 1024;
        address("W1PEER");
        EXPECT_EQ(store.IniValue(), QStringLiteral("Club"));
        address("K7NEW");
        EXPECT_TRUE(store.setIniValue(QStringLiteral("Validated thru QRZ")));
        address("S5");
        EXPECT_EQ(store.IniValue(), QString());
        const qint64 used = privateKiB(::getpid()) * 1024 - before;
        EXPECT_LT(used, 6 * qint64(bytes.size())) << used / 1024 << " KiB for " << bytes.size() << " bytes";
        EXPECT_EQ(folder.read(QStringLiteral("Users.INI")), bytes + "K7NEW=Validated thru QRZ\r\n");
    }
}

// The line-by-line view splits no more of a long file than it shows.
TEST(ProfileMemory, theLineViewSplitsOnlyTheLinesItShows)
{
    if (!HeapCounted)
        GTEST_SKIP() << "heap use is not measurable under the sanitizer";
    TempFolder folder;
    const QByteArray bytes(8 * 1024 * 1024, '\n');
    ASSERT_TRUE(folder.write(QStringLiteral("Log.INI"), bytes));
    // The peak counts here, not what stays: the process's high-water mark of memory.
    const qint64 before = peakMemory();
    const ProfileLines::Result lines =
        ProfileLines::read(folder.file(QStringLiteral("Log.INI")), 1000, bytes.size());
    EXPECT_LT(peakMemory() - before, 8 * qint64(bytes.size()));
    EXPECT_EQ(lines.lines.size(), 1000);
    EXPECT_TRUE(lines.truncated);
}

} // namespace
