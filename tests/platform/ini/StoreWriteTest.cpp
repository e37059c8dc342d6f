#include "IniFixture.h"

#include "platform/ini/AtomicReplace.h"
#include "platform/ini/FileNameMatch.h"
#include "platform/ini/IniTransaction.h"

#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

struct stat statOf(const QString& path, bool follow = true)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if ((follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        st = {};
    return st;
}

using StoreWriteTest = IniFixture;

// A settings file that is a symbolic link to a shared file (directly, relative, or
// through a second link) stays a link: each write replaces the shared file, atomically
// (a new inode), and leaves no temporary file in either folder.
TEST_F(StoreWriteTest, aSymlinkedFileStaysALinkAndItsTargetChanges)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("shared")));
    const QString shared = folder.file(QStringLiteral("shared/Users.INI"));
    const struct {
        const char* name;
        QString link;
        QString target;
    } cases[] = {
        {"absolute", folder.file(QStringLiteral("Users.INI")), shared},
        {"relative", folder.file(QStringLiteral("Radio.INI")), QStringLiteral("shared/Users.INI")},
        {"chain", folder.file(QStringLiteral("TNC.INI")), folder.file(QStringLiteral("Radio.INI"))},
    };
    for (const auto& c : cases)
        ASSERT_EQ(::symlink(QFile::encodeName(c.target).constData(), QFile::encodeName(c.link).constData()),
                  0);
    ASSERT_TRUE(folder.write(QStringLiteral("shared/Users.INI"), "[ValidUsers]\r\nW1AW=old\r\n"));

    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ino_t before = statOf(shared).st_ino;
        const QString call = QStringLiteral("W1AW");
        const QString value = QStringLiteral("v%1").arg(++n);
        ASSERT_TRUE(write(FileNameMatch::nameOf(c.link).toUpper(), QStringLiteral("ValidUsers"), call, value))
            << ini.lastWriteError().toStdString();
        EXPECT_TRUE(S_ISLNK(statOf(c.link, false).st_mode));
        EXPECT_EQ(folder.read(QStringLiteral("shared/Users.INI")),
                  "[ValidUsers]\r\nW1AW=" + value.toLatin1() + "\r\n");
        EXPECT_NE(statOf(shared).st_ino, before) << "replaced, not rewritten in place";
        // Every link reads the shared file.
        for (const auto& other : cases)
            EXPECT_EQ(read(FileNameMatch::nameOf(other.link), QStringLiteral("ValidUsers"), call), value);
    }
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Radio.INI"), QStringLiteral("TNC.INI"),
                                    QStringLiteral("Users.INI"), QStringLiteral("shared")}));
    EXPECT_EQ(QDir(folder.file(QStringLiteral("shared")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Users.INI")});
}

// A write that only adds a key after the file's last line is appended in place (the
// file keeps its inode, every earlier byte stays); every other write replaces the file.
TEST_F(StoreWriteTest, aNewKeyAtTheEndIsAppendedEveryOtherWriteReplaces)
{
    const struct {
        const char* name;
        QByteArray before;
        const char* section;
        const char* key;
        QByteArray after;
        bool appended;
    } cases[] = {
        {"new key at the end", "[Log Entries]\r\na=1\r\n", "log entries", "b",
         "[Log Entries]\r\na=1\r\nb=v\r\n", true},
        {"LF file", "[L]\na=1\n", "L", "b", "[L]\na=1\nb=v\r\n", true},
        {"torn last line", "[L]\r\na=1\r\nb=Act", "L", "c", "[L]\r\na=1\r\nb=Act\r\nc=v\r\n", true},
        {"only a section line", "[L]", "L", "c", "[L]\r\nc=v\r\n", true},
        {"no section at all", "a=1\r\n", "", "c", "a=1\r\nc=v\r\n", true},
        {"blank line after the section", "[L]\r\na=1\r\n\r\n", "L", "c", "[L]\r\na=1\r\nc=v\r\n\r\n", false},
        {"not the last section", "[A]\r\na=1\r\n[B]\r\nb=1\r\n", "A", "c",
         "[A]\r\na=1\r\nc=v\r\n[B]\r\nb=1\r\n", false},
        {"existing key", "[L]\r\na=1\r\n", "L", "A", "[L]\r\na=v\r\n", false},
        {"new section", "[L]\r\na=1\r\n", "M", "c", "[L]\r\na=1\r\n[M]\r\nc=v\r\n", false},
        {"a later duplicate section", "[L]\r\na=1\r\n[L]\r\nb=1\r\n", "L", "c",
         "[L]\r\na=1\r\nc=v\r\n[L]\r\nb=1\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(folder.write(QStringLiteral("Log.INI"), c.before));
        const QString path = folder.file(QStringLiteral("Log.INI"));
        // Read first, as a log entry does when it looks for a free key.
        (void)read(QStringLiteral("Log.INI"), QString::fromLatin1(c.section), QString::fromLatin1(c.key));
        const ino_t before = statOf(path).st_ino;
        ASSERT_TRUE(write(QStringLiteral("LOG.INI"), QString::fromLatin1(c.section),
                          QString::fromLatin1(c.key), QStringLiteral("v")))
            << ini.lastWriteError().toStdString();
        EXPECT_EQ(folder.read(QStringLiteral("Log.INI")), c.after);
        EXPECT_EQ(statOf(path).st_ino == before, c.appended);
        EXPECT_EQ(read(QStringLiteral("Log.INI"), QString::fromLatin1(c.section), QString::fromLatin1(c.key)),
                  QStringLiteral("v"));
        EXPECT_EQ(names(), QStringList{QStringLiteral("Log.INI")});
    }
}

// After an append the store still sees other programs' changes to the file.
TEST_F(StoreWriteTest, appendsFollowChangesOfOtherPrograms)
{
    ASSERT_TRUE(folder.write(QStringLiteral("Log.INI"), "[L]\r\na=1\r\n"));
    ASSERT_TRUE(
        write(QStringLiteral("Log.INI"), QStringLiteral("L"), QStringLiteral("b"), QStringLiteral("2")));
    // Another program grows the file in place, within the same tick of the clock.
    {
        QFile file(folder.file(QStringLiteral("Log.INI")));
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write("x=9\r\n"), 5);
    }
    EXPECT_EQ(read(QStringLiteral("Log.INI"), QStringLiteral("L"), QStringLiteral("x")), QStringLiteral("9"));
    ASSERT_TRUE(
        write(QStringLiteral("Log.INI"), QStringLiteral("L"), QStringLiteral("c"), QStringLiteral("3")));
    EXPECT_EQ(folder.read(QStringLiteral("Log.INI")), QByteArray("[L]\r\na=1\r\nb=2\r\nx=9\r\nc=3\r\n"));
}

// A shared file keeps its owner, group and mode through a replace and an append,
// reached directly or through a link; the process (root here) gives them back.
TEST_F(StoreWriteTest, aReplacedFileKeepsItsOwnerGroupAndMode)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another owner and group";
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("shared")));
    const struct {
        const char* name;
        uid_t owner;
        gid_t group;
        bool linked;
        const char* key; // an existing key is replaced, a new one appended
    } cases[] = {
        {"groupOfLinkedFileReplaced", 0, 42, true, "CallSign"},
        {"groupOfLinkedFileAppended", 0, 42, true, "New"},
        {"ownerAndGroupReplaced", 1234, 42, false, "CallSign"},
        {"ownerAndGroupAppended", 1234, 4321, false, "New"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.linked ? folder.file(QStringLiteral("shared/quorvane.ini"))
                                      : folder.file(QStringLiteral("Quorvane.INI"));
        QFile::remove(folder.file(QStringLiteral("Quorvane.INI")));
        ASSERT_TRUE(
            folder.write(c.linked ? QStringLiteral("shared/quorvane.ini") : QStringLiteral("Quorvane.INI"),
                         "[Quorvane]\r\nCallSign=W1AW\r\n"));
        if (c.linked) {
            ASSERT_EQ(::symlink("shared/quorvane.ini",
                                QFile::encodeName(folder.file(QStringLiteral("Quorvane.INI"))).constData()),
                      0);
        }
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        const ino_t before = statOf(file).st_ino;
        ASSERT_TRUE(write(QStringLiteral("Quorvane.INI"), QStringLiteral("Quorvane"),
                          QString::fromLatin1(c.key), QStringLiteral("K1ABC")))
            << ini.lastWriteError().toStdString();
        const struct stat after = statOf(file);
        EXPECT_EQ(after.st_ino != before, QByteArray(c.key) == "CallSign") << "replaced, not appended";
        EXPECT_EQ(after.st_uid, c.owner);
        EXPECT_EQ(after.st_gid, c.group);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(QFileInfo(folder.file(QStringLiteral("Quorvane.INI"))).isSymLink(), c.linked);
        EXPECT_TRUE(ini.takeNotices().isEmpty());
    }
}

// A process that may not give the file back to its owner still replaces it, keeps
// the group it belongs to, and notes once what it could not keep.
TEST_F(StoreWriteTest, anOwnerThatCannotBeKeptIsNotedOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set up a file of another owner";
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    ASSERT_TRUE(folder.write(QStringLiteral("Radio.INI"), "[RADIO]\r\nPORT= 1\r\n"));
    const QByteArray file = QFile::encodeName(folder.file(QStringLiteral("Radio.INI")));
    ASSERT_EQ(::chown(file.constData(), 1234, 4321), 0);
    ASSERT_EQ(::chmod(file.constData(), 0666), 0);
    // A child that is an ordinary user (uid 4000) of the file's group.
    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t groups[] = {4321};
        if (::setgroups(1, groups) != 0 || ::setgid(4321) != 0 || ::setuid(4000) != 0)
            ::_exit(10);
        if (!write(QStringLiteral("Radio.INI"), QStringLiteral("RADIO"), QStringLiteral("PORT"),
                   QStringLiteral(" 2")) ||
            !write(QStringLiteral("Radio.INI"), QStringLiteral("RADIO"), QStringLiteral("PORT"),
                   QStringLiteral(" 3")))
            ::_exit(11);
        const QStringList notices = ini.takeNotices();
        if (notices !=
            QStringList{QStringLiteral("cannot keep the owner of Radio.INI: Operation not permitted")})
            ::_exit(12);
        const struct stat st = statOf(folder.file(QStringLiteral("Radio.INI")));
        ::_exit(st.st_uid == 4000 && st.st_gid == 4321 && (st.st_mode & 07777) == 0666 ? 0 : 13);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(folder.read(QStringLiteral("Radio.INI")), QByteArray("[RADIO]\r\nPORT= 3\r\n"));
}

// The station's own files, as the start-up names them.
const QStringList Own = {QStringLiteral("Quorvane.INI"), QStringLiteral("Users.INI"),
                         QStringLiteral("Log.INI"),      QStringLiteral("Log.1.INI"),
                         QStringLiteral("Radio.INI"),    QStringLiteral("TNC.INI")};

// Only the store's own temporary files of the files named go, in any spelling of
// those names; other programs' files of a like name and everything else stay.
TEST_F(StoreWriteTest, removeStaleTakesOnlyTheStoresTemporariesOfTheFilesNamed)
{
    const QStringList stale = {QStringLiteral(".Users.INI.3k9z0a1b2c3d4.tmp"),
                               QStringLiteral(".Log.INI.0.tmp"), QStringLiteral(".USERS.INI.7f.tmp"),
                               QStringLiteral(".quorvane.ini.k2.tmp"), QStringLiteral(".Log.1.INI.z.tmp")};
    const QStringList kept = {QStringLiteral("Users.INI"),
                              QStringLiteral(".Users.INI.tmp"),
                              QStringLiteral(".Users.INI.ABC.tmp"),
                              QStringLiteral("Users.INI.abc.tmp"),
                              QStringLiteral("..abc.tmp"),
                              QStringLiteral(".Users.INI.abc.tmp~"),
                              QStringLiteral(".Users.INI.abcdefghijklmn.tmp"),
                              QStringLiteral("Rcv_Buffer.Tmp"),
                              QStringLiteral(".a.b.c.tmp"),
                              QStringLiteral(".notes.txt.k2.tmp"),
                              QStringLiteral(".quorvane.lst.7f.tmp"),
                              QStringLiteral(".Users.INI.bak.7f.tmp"),
                              QStringLiteral(".Log.2.INI.7f.tmp")};
    for (const QString& name : stale + kept)
        ASSERT_TRUE(folder.write(name, "x"));
    // A folder and a link of the pattern are not files the store made.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral(".Radio.INI.abc.tmp")));
    ASSERT_EQ(::symlink("Users.INI",
                        QFile::encodeName(folder.file(QStringLiteral(".TNC.INI.abc.tmp"))).constData()),
              0);

    EXPECT_EQ(AtomicReplace::removeStale(folder.path(), Own), int(stale.size()));
    QStringList expected =
        kept + QStringList{QStringLiteral(".Radio.INI.abc.tmp"), QStringLiteral(".TNC.INI.abc.tmp")};
    expected.sort();
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(AtomicReplace::removeStale(folder.file(QStringLiteral("missing")), Own), 0);
}

// A settings file linked into a shared folder leaves its temporaries there: those of
// that file go once no write can still be using them; nothing else of that folder does.
TEST_F(StoreWriteTest, removeStaleTakesTheOldTemporariesOfALinkedFileInItsFolder)
{
    TempFolder shared;
    ASSERT_TRUE(shared.write(QStringLiteral("users.ini"), "[ValidUsers]\r\n"));
    ASSERT_EQ(::symlink(QFile::encodeName(shared.file(QStringLiteral("users.ini"))).constData(),
                        QFile::encodeName(folder.file(QStringLiteral("Users.INI"))).constData()),
              0);
    // A link of another program, named like a settings file: its file's temporaries stay.
    ASSERT_TRUE(shared.write(QStringLiteral("other.ini"), "[x]\r\n"));
    ASSERT_EQ(::symlink(QFile::encodeName(shared.file(QStringLiteral("other.ini"))).constData(),
                        QFile::encodeName(folder.file(QStringLiteral("Notes.INI"))).constData()),
              0);
    const auto age = [&](const QString& name, long seconds) {
        const time_t then = ::time(nullptr) - seconds;
        const struct utimbuf times {
            then, then
        };
        return ::utime(QFile::encodeName(shared.file(name)).constData(), &times) == 0;
    };
    const struct {
        const char* name;
        long age;
        bool removed;
    } cases[] = {
        {".users.ini.3k9z0a.tmp", AtomicReplace::StaleSeconds + 5, true},
        {".users.ini.7q.tmp", AtomicReplace::StaleSeconds - 30, false}, // a write may still use it
        {".other.ini.3k9z0a.tmp", AtomicReplace::StaleSeconds + 5, false},
        {".users.ini.x.3k9z0a.tmp", AtomicReplace::StaleSeconds + 5, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(shared.write(QString::fromLatin1(c.name), "x"));
        ASSERT_TRUE(age(QString::fromLatin1(c.name), c.age));
    }
    EXPECT_EQ(AtomicReplace::removeStale(folder.path(), Own), 1);
    for (const auto& c : cases)
        EXPECT_EQ(shared.exists(QString::fromLatin1(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("Users.INI"))).isSymLink());
}

// With several spellings of one file, the one asked for is used when it exists, and
// each spelling passed over is noted once.
TEST_F(StoreWriteTest, theSpellingAskedForIsUsedAndTheOtherIsNotedOnce)
{
    ASSERT_TRUE(folder.write(QStringLiteral("Users.INI"), "[ValidUsers]\r\nW1AW=exact\r\n"));
    ASSERT_TRUE(folder.write(QStringLiteral("USERS.INI"), "[ValidUsers]\r\nW1AW=upper\r\n"));
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {{"Users.INI", "exact"}, {"USERS.INI", "upper"}, {"users.ini", "upper"}};
    for (const auto& c : cases)
        EXPECT_EQ(read(QString::fromLatin1(c.asked), QStringLiteral("ValidUsers"), QStringLiteral("W1AW")),
                  QString::fromLatin1(c.found))
            << c.asked;
    EXPECT_EQ(
        ini.takeNotices(),
        (QStringList{QStringLiteral("Two spellings of one file: Users.INI is used, USERS.INI is ignored"),
                     QStringLiteral("Two spellings of one file: USERS.INI is used, Users.INI is ignored")}));
    ASSERT_TRUE(write(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), QStringLiteral("K1ABC"),
                      QStringLiteral("x")));
    EXPECT_EQ(folder.read(QStringLiteral("Users.INI")),
              QByteArray("[ValidUsers]\r\nW1AW=exact\r\nK1ABC=x\r\n"));
    EXPECT_EQ(folder.read(QStringLiteral("USERS.INI")), QByteArray("[ValidUsers]\r\nW1AW=upper\r\n"));
    EXPECT_TRUE(ini.takeNotices().isEmpty()) << "each once";

    // A batch on one spelling holds that file alone.
    {
        IniTransaction batch(ini, folder.file(QStringLiteral("Users.INI")), 60000);
        ASSERT_TRUE(batch.active());
        ASSERT_TRUE(write(QStringLiteral("USERS.INI"), QStringLiteral("ValidUsers"), QStringLiteral("N0UP"),
                          QStringLiteral("u")));
        EXPECT_EQ(folder.read(QStringLiteral("USERS.INI")),
                  QByteArray("[ValidUsers]\r\nW1AW=upper\r\nN0UP=u\r\n"));
        ASSERT_TRUE(write(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), QStringLiteral("N0EX"),
                          QStringLiteral("e")));
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_EQ(folder.read(QStringLiteral("Users.INI")),
              QByteArray("[ValidUsers]\r\nW1AW=exact\r\nK1ABC=x\r\nN0EX=e\r\n"));

    QStringList others;
    EXPECT_EQ(FileNameMatch::resolve(folder.file(QStringLiteral("Users.INI")), &others),
              folder.file(QStringLiteral("Users.INI")));
    EXPECT_EQ(others, QStringList{folder.file(QStringLiteral("USERS.INI"))});
}

} // namespace
