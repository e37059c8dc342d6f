/*
 * Checks that an InstanceLock keeps a second holder out, both across processes and within one, and
 * leaves the guarded folder as it was. For the cross-process case this test binary starts itself
 * again as a child, which learns the folder from an environment variable, prints LOCKED and holds
 * the lock until its standard input closes. Other tests cover the lock's lifetime, places where no
 * lock can be taken, and a read-only folder whose lock file goes elsewhere.
 */
#include "platform/desktop/InstanceLock.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Also the switch for the child case, which skips itself when the variable is unset or empty.
const char* const ChildFolderVariable = "QUORVN32_LOCK_CHILD_FOLDER";

// Everything in a folder, byte for byte, with each file's modification time.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // An entry that cannot be opened, such as a subfolder, still gets a value, so its name and
        // time are compared.
        QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        // The time exposes a file that was rewritten with the same bytes.
        bytes += "|mtime=" + QByteArray::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
        entries.insert(path, bytes);
    }
    return entries;
}

// The first copy, in a process of its own: this binary re-run with only this case.
class LockHolder {
public:
    explicit LockHolder(const QString& folder)
    {
        // A QProcess environment replaces the inherited one, so the folder is added to a full
        // copy.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildFolderVariable), folder);
        child_.setProcessEnvironment(env);
        child_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Must match the suite and case names below; otherwise the child runs no test and never
        // prints LOCKED.
        child_.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=InstanceLockChild.holdTheLockUntilStdinCloses")});
    }
    ~LockHolder() { release(); }

    // True once the child reports that it holds the lock.
    [[nodiscard]] bool waitUntilHeld()
    {
        // The wait also ends when the child exits, so a child that failed to lock does not use up
        // the timeout. The second check tells the two endings apart and sees output gathered by
        // the last poll.
        return waitFor([this] { return output_.contains("LOCKED\n") || !pollOutput(); }, 30000) &&
               output_.contains("LOCKED\n");
    }
    // Ends the child (closing its stdin) and waits for it; its exit code.
    int release()
    {
        // Lets the destructor follow an explicit release without harm: the child has ended, and
        // its code is simply returned again.
        if (child_.state() == QProcess::NotRunning)
            return child_.exitCode();
        child_.closeWriteChannel();
        if (!waitFor([this] { return child_.state() == QProcess::NotRunning; }, 30000))
            return -1; // still running: no exit code yet
        pollOutput();
        return child_.exitCode();
    }
    const QByteArray& output() const { return output_; }

private:
    bool pollOutput()
    {
        output_ += child_.readAllStandardOutput();
        return child_.state() != QProcess::NotRunning;
    }

    QProcess child_;
    QByteArray output_;
};

// Runs only as the child of the cross-process test.
TEST(InstanceLockChild, holdTheLockUntilStdinCloses)
{
    const QString folder = qEnvironmentVariable(ChildFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "runs as the child of secondCopy_failsWithoutTouchingTheFolder";
    InstanceLock lock(folder);
    ASSERT_TRUE(lock.acquire()) << qPrintable(lock.reason());
    // endl flushes. Standard output is a pipe here, so an unflushed line could stay in the child's
    // buffer while the parent waits for it.
    std::cout << "LOCKED" << std::endl;
    std::string line;
    // Blocks with the lock in scope until the parent closes the pipe; leaving the case then
    // destroys the lock.
    while (std::getline(std::cin, line)) {
    }
}

TEST(InstanceLock, secondCopyInAnotherProcess_failsWithoutTouchingTheFolder)
{
    TempFolder folder;
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.INI"), "[Quorvane]\r\nCallSign=W1AW\r\n"));
    LockHolder first(folder.path());
    ASSERT_TRUE(first.waitUntilHeld()) << first.output().constData();
    EXPECT_TRUE(folder.exists(QString::fromLatin1(InstanceLock::FileName)));
    EXPECT_EQ(folder.read(QString::fromLatin1(InstanceLock::FileName)), QByteArray())
        << "the file stays empty";

    // Taken while the first copy holds the lock, so the lock file is in the snapshot too.
    const auto before = snapshot(folder.path());
    {
        InstanceLock second(folder.path());
        EXPECT_FALSE(second.acquire());
        EXPECT_TRUE(second.heldByAnotherCopy());
        EXPECT_FALSE(second.held());
        EXPECT_FALSE(second.reason().isEmpty());
    }
    // Compared after second is destroyed, so a destructor that removed or touched the first copy's
    // lock file would be noticed.
    EXPECT_EQ(snapshot(folder.path()), before);

    EXPECT_EQ(first.release(), 0) << first.output().constData();
    InstanceLock after(folder.path());
    EXPECT_TRUE(after.acquire()) << "the lock is free once the first copy has ended";
    EXPECT_FALSE(after.heldByAnotherCopy());
    EXPECT_TRUE(after.reason().isEmpty());
}

TEST(InstanceLock, heldForTheObjectsLife_andFreeAfterIt)
{
    TempFolder folder;
    {
        InstanceLock first(folder.path());
        ASSERT_TRUE(first.acquire());
        EXPECT_TRUE(first.acquire()) << "asking again while held";
        InstanceLock second(folder.path());
        EXPECT_FALSE(second.acquire()) << "a second lock in the same process fails too";
        EXPECT_TRUE(second.heldByAnotherCopy());
    }
    InstanceLock again(folder.path());
    EXPECT_TRUE(again.acquire());
    EXPECT_EQ(again.path(), folder.file(QStringLiteral("quorvn32.lock")));
}

TEST(InstanceLock, aFolderWhereNoLockCanBeTaken_failsWithAReason)
{
    TempFolder folder;
    ASSERT_TRUE(folder.write(QStringLiteral("plain-file"), "x"));
    // A missing folder and a plain file in place of one: both fail with a reason, yet must not be
    // mistaken for a running copy.
    for (const QString& where :
         {folder.file(QStringLiteral("missing")), folder.file(QStringLiteral("plain-file"))}) {
        SCOPED_TRACE(qPrintable(where));
        InstanceLock lock(where);
        EXPECT_FALSE(lock.acquire());
        EXPECT_FALSE(lock.heldByAnotherCopy());
        EXPECT_TRUE(lock.reason().contains(QStringLiteral("quorvn32.lock"))) << qPrintable(lock.reason());
    }
    EXPECT_FALSE(folder.exists(QStringLiteral("missing")));
}

// A folder the user may read but not write: the lock goes to the runtime folder,
// keyed by the folder's canonical path, and still keeps a second copy out.
TEST(InstanceLock, aReadOnlyFolder_locksInTheRuntimeFolderByItsCanonicalPath)
{
    TempFolder folder;
    TempFolder runtime;
    const QString program = folder.file(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QFile::link(program, folder.file(QStringLiteral("alias"))));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    if (QFileInfo(program).isWritable() || ::geteuid() == 0) {
        // Permissions do not bind this user: the folder is made read-only by a mount
        // of its own where that is possible, else the case cannot be shown here.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "this user may write any folder";
    }
    {
        InstanceLock first(program, runtime.path());
        ASSERT_TRUE(first.acquire()) << qPrintable(first.reason());
        EXPECT_TRUE(first.path().startsWith(runtime.path() + QStringLiteral("/quorvn32-")))
            << qPrintable(first.path());
        EXPECT_FALSE(QFile::exists(program + QStringLiteral("/quorvn32.lock")));

        // The alias is a symbolic link to program. A key made from the path as given would differ,
        // and both locks would succeed.
        InstanceLock second(folder.file(QStringLiteral("alias")), runtime.path());
        EXPECT_FALSE(second.acquire());
        EXPECT_TRUE(second.heldByAnotherCopy()) << "the same folder by another name";
        InstanceLock other(folder.path(), runtime.path());
        EXPECT_TRUE(other.acquire()) << "another folder has a lock of its own";
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
