#include "platform/ini/AtomicReplace.h"
#include "platform/ini/FileNameMatch.h"
#include "platform/ini/IniControl.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const char* const ChildFolder = "QUORVN32_INI_CRASH_FOLDER";
// Bounds the child's work, so it ends by itself even if nobody kills it.
const int MaxWrites = 100000;

// Run by the test below in a child process: writes "k<i>" = "<i>" and then "last" = "<i>"
// for i = 0, 1, ... until it is killed.
TEST(ProfileCrashChild, writesUntilKilled)
{
    const QString dir = qEnvironmentVariable(ChildFolder);
    if (dir.isEmpty())
        GTEST_SKIP() << "runs only as the child of killedWriterLeavesOldOrNewFile";
    IniControl ini;
    ini.setIniFile(dir + QStringLiteral("/Crash.INI"));
    ini.setIniSection(QStringLiteral("ValidUsers"));
    // The numbered key is written before "last", so "last" can lag behind the newest numbered key
    // by one but never run ahead of it. The final check rests on this order.
    for (int i = 0; i < MaxWrites; ++i) {
        ini.setIniKey(QStringLiteral("k%1").arg(i));
        ASSERT_TRUE(ini.setIniValue(QString::number(i)));
        ini.setIniKey(QStringLiteral("last"));
        ASSERT_TRUE(ini.setIniValue(QString::number(i)));
    }
}

// Counts the lines that begin with "k". The section header comes first, so even k0 follows a line
// end, and the "last" line is not counted.
int keysIn(const QByteArray& bytes)
{
    return int(bytes.count("\nk"));
}

TEST(ProfileCrash, killedWriterLeavesOldOrNewFile)
{
    for (const int killAfter : {5, 60, 250}) {
        TempFolder folder;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ChildFolder), folder.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ProfileCrashChild.writesUntilKilled")});
        ASSERT_TRUE(child.waitForStarted());
        // Every look at the file while the writer runs finds it whole: its header, a
        // final line end and the keys k0..k(n-1) - never a file half rewritten.
        int looks = 0;
        int torn = 0;
        const bool reached = waitFor(
            [&] {
                const QByteArray bytes = folder.read(QStringLiteral("Crash.INI"));
                const int keys = keysIn(bytes);
                if (!bytes.isEmpty()) {
                    ++looks;
                    const bool whole =
                        bytes.startsWith("[ValidUsers]\r\n") && bytes.endsWith("\r\n") &&
                        (keys == 0 || bytes.contains("\nk" + QByteArray::number(keys - 1) + '='));
                    if (!whole)
                        ++torn;
                }
                return keys >= killAfter || child.state() != QProcess::Running;
            },
            120000);
        EXPECT_EQ(torn, 0) << "of " << looks << " looks";
        ASSERT_TRUE(reached);
        ASSERT_EQ(child.state(), QProcess::Running) << "the writer ended before it was killed";
        child.kill();
        ASSERT_TRUE(child.waitForFinished());

        // The file parses and holds every write up to some n and none after it.
        IniControl ini;
        ini.setIniFile(folder.file(QStringLiteral("CRASH.ini")));
        ini.setIniSection(QStringLiteral("ValidUsers"));
        ini.setIniKey(QStringLiteral("last"));
        const int last = ini.IniValue().toInt();
        ASSERT_GE(last, killAfter - 2);
        int n = 0;
        for (;; ++n) {
            ini.setIniKey(QStringLiteral("k%1").arg(n));
            if (ini.IniValue() != QString::number(n))
                break;
        }
        EXPECT_TRUE(n == last + 1 || n == last + 2) << "keys 0.." << n - 1 << ", last " << last;
        for (int later = n; later < n + 3; ++later) {
            ini.setIniKey(QStringLiteral("k%1").arg(later));
            EXPECT_FALSE(ini.IniKeyExists()) << later;
        }
        const QByteArray bytes = folder.read(QStringLiteral("Crash.INI"));
        EXPECT_TRUE(bytes.startsWith("[ValidUsers]\r\n"));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(keysIn(bytes), n);

        // A temporary file left by the kill is never taken for the INI file.
        const QStringList all = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : all)
            EXPECT_TRUE(name == QStringLiteral("Crash.INI") ||
                        QRegularExpression(QStringLiteral("^\\.Crash\\.INI\\.[0-9a-z]+\\.tmp$"))
                            .match(name)
                            .hasMatch())
                << name.toStdString();
        EXPECT_EQ(FileNameMatch::resolve(folder.file(QStringLiteral("crash.INI"))),
                  folder.file(QStringLiteral("Crash.INI")));
        // The next start clears what the kill left, and only that.
        AtomicReplace::removeStale(folder.path(), {QStringLiteral("Crash.INI")});
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Crash.INI")});
        EXPECT_EQ(folder.read(QStringLiteral("Crash.INI")), bytes);
    }
}

} // namespace
