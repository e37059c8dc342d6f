/*
 * Checks how IniControl treats the files behind it: which file a name finds, how a write replaces
 * it, when a write is refused and what is left afterwards. The tests lay down exact bytes in a
 * temporary folder, act through the fixture's read and write or through the control itself, and
 * then compare bytes, inode numbers and folder listings. These show a needless rewrite or a stray
 * temporary file, which a return value would not. The refused texts run as a table through one
 * parameterised test, and the remaining tests deal with the state of the file or its folder.
 */
#include "IniFixture.h"

#include "platform/ini/AtomicReplace.h"
#include "platform/ini/FileNameMatch.h"
#include "platform/ini/ProfileText.h"

#include <QFile>

#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The inode serves as the identity of a file: renaming a new file over the old one changes it,
// while leaving the file alone keeps it. A result of 0 means that the file could not be examined.
ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The mask drops the file type from st_mode and keeps the permission bits, so the result can be
// compared with a value such as 0640.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

using IniControlTest = IniFixture;

TEST_F(IniControlTest, fileNamesIgnoreCase)
{
    ASSERT_TRUE(write(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), QStringLiteral("W1AW"),
                      QStringLiteral("ok")));
    EXPECT_EQ(read(QStringLiteral("USERS.INI"), QStringLiteral("ValidUsers"), QStringLiteral("W1AW")),
              QStringLiteral("ok"));
    // A third spelling, and a key that is new: it must land in Users.INI, the spelling under which
    // the file was created.
    ASSERT_TRUE(write(QStringLiteral("users.ini"), QStringLiteral("ValidUsers"), QStringLiteral("K1ABC"),
                      QStringLiteral("x")));
    EXPECT_EQ(names(), QStringList{QStringLiteral("Users.INI")});

    // An existing file keeps its spelling; no second file appears.
    ASSERT_TRUE(folder.write(QStringLiteral("RADIO.INI"), "[RADIO]\r\nPORT=1\r\n"));
    ASSERT_TRUE(write(QStringLiteral("Radio.INI"), QStringLiteral("RADIO"), QStringLiteral("BAUD"),
                      QStringLiteral("9600")));
    EXPECT_EQ(folder.read(QStringLiteral("RADIO.INI")), QByteArray("[RADIO]\r\nPORT=1\r\nBAUD=9600\r\n"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("RADIO.INI"), QStringLiteral("Users.INI")}));

    // Two spellings side by side: a spelling that is there is that file; any other
    // meets the first in code-point order.
    ASSERT_TRUE(folder.write(QStringLiteral("radio.ini"), "[RADIO]\r\nPORT=2\r\n"));
    // Capitals come before small letters in code-point order, so RADIO.INI is first. "Radio.INI"
    // matches neither file exactly and therefore meets that one, port 1, while "radio.ini" is
    // there as spelled and gives port 2.
    for (const auto& [spelling, port] :
         {std::pair{"Radio.INI", "1"}, {"radio.ini", "2"}, {"RADIO.INI", "1"}, {"rAdIo.InI", "1"}})
        EXPECT_EQ(read(QString::fromLatin1(spelling), QStringLiteral("RADIO"), QStringLiteral("PORT")),
                  QString::fromLatin1(port))
            << spelling;
    EXPECT_EQ(FileNameMatch::resolve(folder.file(QStringLiteral("Radio.ini"))),
              folder.file(QStringLiteral("RADIO.INI")));
}

// The reason is a part of the expected message, not the whole of it, because the message also
// names the file.
struct Refusal {
    const char* name;
    QString section;
    QString key;
    QString value;
    const char* reason;
};

// Cases are named by their name alone.
void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedWrite : public IniFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedWrite, storesNothingAndSaysWhy)
{
    const Refusal& c = GetParam();
    // A comment, and a last line that ends differently from the others: a rewrite that tidied the
    // file would change these bytes.
    const QByteArray before("; kept\r\n[A]\r\nk=1\n");
    ASSERT_TRUE(folder.write(QStringLiteral("Test.INI"), before));
    // Taken before the write, so that even a replacement with identical bytes would be noticed.
    const ino_t inode = inodeOf(folder.file(QStringLiteral("Test.INI")));
    QStringList refused;
    QObject::connect(&ini, &IniControl::writeRefused, [&](const QString& why) { refused << why; });

    EXPECT_FALSE(write(QStringLiteral("Test.INI"), c.section, c.key, c.value));

    // Exactly one signal, and its text must be the one that lastWriteError keeps.
    ASSERT_EQ(refused.size(), 1);
    const QString reason = refused.at(0);
    EXPECT_EQ(reason, ini.lastWriteError());
    EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QStringLiteral("Test.INI"))) << reason.toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("Test.INI")), before);
    EXPECT_EQ(inodeOf(folder.file(QStringLiteral("Test.INI"))), inode);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Test.INI")});
    // The control stays usable.
    EXPECT_TRUE(
        write(QStringLiteral("Test.INI"), QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    // A write that succeeds clears the message of the refused one.
    EXPECT_TRUE(ini.lastWriteError().isEmpty());
}

// Stored as they are, many of these texts would read back as something else. Key "a=b" with value
// "v" gives the line "a=b=v", which is key "a" with value "b=v"; the value "1\r\n[B]" would open a
// section B; a key "[x" would look like a section header. The two long ones go one character past
// the limit.
const Refusal refusals[] = {
    {"keyWithEquals", "A", "a=b", "v", "the key holds \"=\""},
    {"keyWithCr", "A", "a\rb", "v", "line break"},
    {"keyWithLf", "A", "a\nb", "v", "line break"},
    {"keyBeginningWithBracket", "A", "[x", "v", "begins with \"[\""},
    {"keyBeginningWithBracketAfterBlanks", "A", "  [x", "v", "begins with \"[\""},
    {"emptyKey", "A", "", "v", "the key is empty"},
    {"keyOfBlanks", "A", "   ", "v", "the key is empty"},
    {"sectionWithBracket", "A]B", "k", "v", "holds \"]\""},
    {"sectionWithCr", "A\r", "k", "v", "line break"},
    {"sectionWithLf", "A\nB", "k", "v", "line break"},
    {"valueWithCrLf", "A", "k", "1\r\n[B]", "the value holds a line break"},
    {"valueWithLoneCr", "A", "k", "1\r2", "the value holds a line break"},
    {"valueWithLf", "A", "k", "1\n2", "the value holds a line break"},
    {"valueTooLong", "A", "k", QString(ProfileText::MaxValueChars + 1, QLatin1Char('v')),
     "longer than 65536"},
    {"keyTooLong", "A", QString(ProfileText::MaxNameChars + 1, QLatin1Char('k')), "v", "longer than 4096"},
};

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedWrite, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniControlTest, missingFolderOrFileNameRefused)
{
    // The folder Nowhere is missing. A read just comes back empty, but a write has to fail and say
    // why, not create the folder.
    ini.setIniFile(folder.file(QStringLiteral("Nowhere/Test.INI")));
    ini.setIniSection(QStringLiteral("A"));
    ini.setIniKey(QStringLiteral("k"));
    EXPECT_EQ(ini.IniValue(), QString());
    EXPECT_FALSE(ini.setIniValue(QStringLiteral("v")));
    EXPECT_TRUE(ini.lastWriteError().contains(QStringLiteral("does not exist")))
        << ini.lastWriteError().toStdString();
    // A path that ends in a slash names no file at all.
    ini.setIniFile(folder.path() + QLatin1Char('/'));
    EXPECT_FALSE(ini.setIniValue(QStringLiteral("v")));
    EXPECT_TRUE(names().isEmpty());
}

TEST_F(IniControlTest, overLargeFileReadsEmptyAndIsNeverReplaced)
{
    // The two lines take 10 bytes, so the file is 10 bytes over the limit. The key stands at the
    // very start: reading only as much as is allowed would find it, so an empty result shows that
    // the file is refused as a whole.
    QByteArray big("[A]\r\nk=1\r\n");
    big.append(QByteArray(ProfileText::MaxFileBytes, ';'));
    ASSERT_TRUE(folder.write(QStringLiteral("Big.INI"), big));
    EXPECT_EQ(read(QStringLiteral("Big.INI"), QStringLiteral("A"), QStringLiteral("k")), QString());
    EXPECT_TRUE(ini.lastReadError().contains(QStringLiteral("larger than 32 MiB")))
        << ini.lastReadError().toStdString();
    // The read came back empty, and a write built on that would replace the whole file with a
    // single key.
    EXPECT_FALSE(
        write(QStringLiteral("Big.INI"), QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    EXPECT_EQ(QFileInfo(folder.file(QStringLiteral("Big.INI"))).size(), big.size());
    EXPECT_EQ(names(), QStringList{QStringLiteral("Big.INI")});
}

TEST_F(IniControlTest, writeThatWouldOutgrowTheBoundLeavesNoTrace)
{
    // The start takes 11 bytes and the closing line end 2, so the filler brings the file to
    // exactly the limit, which is still accepted.
    QByteArray nearly("[A]\r\nk=1\r\n;");
    nearly.append(QByteArray(ProfileText::MaxFileBytes - nearly.size() - 2, 'x')).append("\r\n");
    ASSERT_EQ(nearly.size(), ProfileText::MaxFileBytes);
    ASSERT_TRUE(folder.write(QStringLiteral("Big.INI"), nearly));
    ASSERT_EQ(read(QStringLiteral("Big.INI"), QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("1"));
    // "12345" is four bytes longer than "1", so the new file would be four bytes over the limit.
    EXPECT_FALSE(
        write(QStringLiteral("Big.INI"), QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("12345")));
    EXPECT_TRUE(ini.lastWriteError().contains(QStringLiteral("grow beyond")))
        << ini.lastWriteError().toStdString();
    // The refused change is not remembered anywhere.
    EXPECT_EQ(read(QStringLiteral("Big.INI"), QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("1"));
    EXPECT_EQ(folder.read(QStringLiteral("Big.INI")), nearly);
}

TEST_F(IniControlTest, changesByOtherProgramsAreSeenAtOnce)
{
    const QString file = folder.file(QStringLiteral("Test.INI"));
    // Rewritten in place at once: same inode, same size and, within one tick of the file
    // system's clock, the same time stamps.
    for (char n = '1'; n <= '9'; ++n) {
        // One digit in each round keeps the size equal, so only the content tells the versions
        // apart.
        ASSERT_TRUE(folder.write(QStringLiteral("Test.INI"), QByteArray("[A]\r\nk=") + n + "\r\n"));
        ASSERT_EQ(read(QStringLiteral("Test.INI"), QStringLiteral("A"), QStringLiteral("k")),
                  QString(QLatin1Char(n)));
    }
    // The write must start from what is in the file now: k=9 came from outside the control and has
    // to survive.
    ASSERT_TRUE(
        write(QStringLiteral("Test.INI"), QStringLiteral("A"), QStringLiteral("m"), QStringLiteral("3")));
    EXPECT_EQ(folder.read(QStringLiteral("Test.INI")), QByteArray("[A]\r\nk=9\r\nm=3\r\n"));
    // Replaced by another file.
    ASSERT_TRUE(folder.write(QStringLiteral("Other"), "[A]\r\nk=4\r\n"));
    // QFile::rename does not overwrite an existing file, so the old one has to go first.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(folder.file(QStringLiteral("Other")), file));
    // Key m was only in the replaced file, so finding it would mean that old content was
    // remembered.
    EXPECT_EQ(read(QStringLiteral("Test.INI"), QStringLiteral("A"), QStringLiteral("m")), QString());
    EXPECT_EQ(read(QStringLiteral("Test.INI"), QStringLiteral("A"), QStringLiteral("k")),
              QStringLiteral("4"));
    // Removed.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(read(QStringLiteral("Test.INI"), QStringLiteral("A"), QStringLiteral("k")), QString());
    // With the file gone, the new one holds this key alone; section A must not come back from
    // memory.
    ASSERT_TRUE(
        write(QStringLiteral("Test.INI"), QStringLiteral("B"), QStringLiteral("n"), QStringLiteral("5")));
    EXPECT_EQ(folder.read(QStringLiteral("Test.INI")), QByteArray("[B]\r\nn=5\r\n"));
}

TEST_F(IniControlTest, replaceKeepsPermissionsAndSkipsUnchangedValues)
{
    const QString file = folder.file(QStringLiteral("Test.INI"));
    ASSERT_TRUE(folder.write(QStringLiteral("Test.INI"), "[A]\r\nk=1\r\n"));
    // This mode differs from the 0644 that a new file gets under the common mask 022, so it stays
    // only if the replacement takes it over from the old file.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    const ino_t before = inodeOf(file);
    ASSERT_TRUE(
        write(QStringLiteral("Test.INI"), QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    EXPECT_EQ(modeOf(file), mode_t(0640));
    const ino_t replaced = inodeOf(file);
    EXPECT_NE(replaced, before); // a new file was renamed over the old one
    // Section and key are spelled in another case but name the same entry, and the value is the
    // one already stored. Nothing changes, so the file must not be replaced and the inode stays.
    ASSERT_TRUE(
        write(QStringLiteral("Test.INI"), QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("2")));
    EXPECT_EQ(inodeOf(file), replaced);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Test.INI")});

    // The mask can be read only by setting it, so it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(
        write(QStringLiteral("New.INI"), QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1")));
    // A new file has no older mode to take over and gets the one of ordinary file creation: with a
    // mask of 022, 0666 becomes 0644.
    EXPECT_EQ(modeOf(folder.file(QStringLiteral("New.INI"))), mode_t(0666 & ~mask));
}

TEST_F(IniControlTest, readOnlyFileIsRefused)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    ASSERT_TRUE(folder.write(QStringLiteral("Test.INI"), "[A]\r\nk=1\r\n"));
    // Renaming over a file needs write permission for its folder, not for the file itself. The
    // system would therefore let the replacement through, and the refusal has to come from looking
    // at the file's own mode.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.file(QStringLiteral("Test.INI"))).constData(), 0444), 0);
    EXPECT_FALSE(
        write(QStringLiteral("Test.INI"), QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    EXPECT_TRUE(ini.lastWriteError().contains(QStringLiteral("read-only")));
    EXPECT_EQ(folder.read(QStringLiteral("Test.INI")), QByteArray("[A]\r\nk=1\r\n"));
}

TEST_F(IniControlTest, notAFileReadsEmptyAndFailedReplaceLeavesNoTemporaryFile)
{
    // A folder takes the place of the INI file. The folder inside keeps it from being empty, so no
    // rename can put a file there.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Test.INI/inside")));
    EXPECT_EQ(read(QStringLiteral("test.ini"), QStringLiteral("A"), QStringLiteral("k")), QString());
    EXPECT_FALSE(ini.lastReadError().isEmpty());
    EXPECT_FALSE(
        write(QStringLiteral("test.ini"), QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1")));
    EXPECT_TRUE(ini.lastWriteError().contains(QStringLiteral("not a regular file")))
        << ini.lastWriteError().toStdString();

    // A FIFO in the file's place does not hang a read or a write.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file(QStringLiteral("Fifo.INI"))).constData(), 0600), 0);
    // Nobody holds the other end of the FIFO, and an ordinary open for reading would wait for a
    // writer without end. Getting past this line is part of the test.
    EXPECT_EQ(read(QStringLiteral("FIFO.INI"), QStringLiteral("A"), QStringLiteral("k")), QString());
    EXPECT_FALSE(
        write(QStringLiteral("FIFO.INI"), QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("1")));
    // Removed so that the last listing has only the folder Test.INI to show.
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("Fifo.INI"))));

    // Called directly, without the control that refused the folder above, so the attempt gets as
    // far as the replacement and fails there. The listing then shows that its temporary file was
    // cleared away.
    const QString why = AtomicReplace::write(folder.file(QStringLiteral("Test.INI")), "[A]\r\nk=1\r\n");
    EXPECT_TRUE(why.contains(QStringLiteral("cannot replace Test.INI"))) << why.toStdString();
    EXPECT_EQ(names(), QStringList{QStringLiteral("Test.INI")});
}

TEST_F(IniControlTest, keyExistsEvenWithEmptyValue)
{
    // A key with nothing after "=" and a line without any "=" both count as existing keys with an
    // empty value.
    ASSERT_TRUE(folder.write(QStringLiteral("Test.INI"), "[A]\r\nempty=\r\nbare\r\n"));
    ini.setIniFile(folder.file(QStringLiteral("Test.INI")));
    ini.setIniSection(QStringLiteral("a"));
    for (const char* key : {"empty", "EMPTY", "bare"}) {
        ini.setIniKey(QString::fromLatin1(key));
        EXPECT_TRUE(ini.IniKeyExists()) << key;
        EXPECT_EQ(ini.IniValue(), QString()) << key;
    }
    // IniValue gives an empty text for a missing key as well, so only IniKeyExists can tell the
    // two cases apart.
    ini.setIniKey(QStringLiteral("missing"));
    EXPECT_FALSE(ini.IniKeyExists());
}

} // namespace
