/*
 * Runs TextViewer against small shell scripts named xdg-open and checks what reaches them: the
 * document as a single argument, standard streams on /dev/null, and an environment without the
 * update password. The fixture puts a script into a temporary folder and builds an environment
 * whose PATH leads to it and whose OUT names a result file. A test opens the document and then
 * waits for that file, because the script runs on its own after open has returned. Scripts write
 * under another name and rename at the end, so a result file that exists is complete.
 */
#include "platform/desktop/TextViewer.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>

namespace {

// A viewer that records its arguments, NUL-separated, into the file named by $OUT
// (written whole, then renamed, so a test never reads half of it).
const QByteArray Recorder = "#!/bin/sh\n"
                            "printf '%s\\0' \"$@\" > \"$OUT.tmp\"\n"
                            "/bin/mv \"$OUT.tmp\" \"$OUT\"\n";

class TextViewerTest : public ::testing::Test {
protected:
    // Makes the parent folder first, so a name such as "bin/xdg-open" works in an empty temporary
    // folder. With executable false the script keeps the mode it was written with, which gives a
    // file of the right name that cannot be started.
    QString writeViewer(const QString& relative, bool executable = true)
    {
        const QString path = folder.file(relative);
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(folder.write(relative, Recorder));
        if (executable)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QProcessEnvironment env(const QString& visual, const QString& pathDirs) const
    {
        // Starts empty rather than from the system environment, so a VISUAL or PATH set on the
        // machine running the tests has no influence.
        QProcessEnvironment e;
        // A null string leaves VISUAL unset; an empty string that is not null would set it to
        // nothing.
        if (!visual.isNull())
            e.insert(QStringLiteral("VISUAL"), visual);
        // PATH holds just the given folders. Recorder therefore calls mv by its full path, while
        // printf is built into the shell.
        e.insert(QStringLiteral("PATH"), pathDirs);
        e.insert(QStringLiteral("OUT"), folder.file(QStringLiteral("args")));
        return e;
    }
    // The arguments the viewer was started with, once it has run.
    QStringList recordedArguments() const
    {
        // On a timeout the marker text makes the comparison in the test fail with a readable
        // reason.
        if (!waitFor([&] { return folder.exists(QStringLiteral("args")); }, 20000))
            return {QStringLiteral("<viewer never ran>")};
        QStringList args = QString::fromLocal8Bit(folder.read(QStringLiteral("args"))).split(QChar(u'\0'));
        // Each argument ends in a NUL, so "a" and "b" are stored as a, NUL, b, NUL and split into
        // three parts, the last one empty.
        args.removeLast(); // after the last terminator
        return args;
    }

    TempFolder folder;
    // Blanks, both kinds of quotes, a variable, a semicolon and a pipe: passed through a shell
    // command line, this name would be split or expanded. The scripts never open it, so the file
    // need not exist.
    const QString document = QStringLiteral("/tmp/a b \"c\" 'd' $HOME;|.Tmp");
};

TEST_F(TextViewerTest, xdgOpenFromThePathOpensTheFileWhateverVisualSays)
{
    writeViewer(QStringLiteral("bin/xdg-open"));
    writeViewer(QStringLiteral("other/vim"));
    const QString bin = folder.file(QStringLiteral("bin"));
    // The three rounds leave VISUAL unset, give it a bare name that PATH can find, and give it a
    // full path.
    for (const QString& visual :
         {QString(), QStringLiteral("vim"), folder.file(QStringLiteral("other/vim"))}) {
        SCOPED_TRACE(qPrintable(visual.isNull() ? QStringLiteral("<unset>") : visual));
        // Without this the wait would be satisfied at once by the record of the previous round.
        QFile::remove(folder.file(QStringLiteral("args")));
        // The search has to get past a folder that does not exist and one that holds no xdg-open
        // before it reaches bin.
        TextViewer text(env(visual, QStringLiteral("/nonexistent:") + folder.file(QStringLiteral("other")) +
                                        QLatin1Char(':') + bin));
        ASSERT_TRUE(text.open(document));
        EXPECT_EQ(recordedArguments(), QStringList{document});
    }
}

// The viewer writes nothing into the station's output, waits for no terminal, and
// leaves no child of the station behind once it has ended.
TEST_F(TextViewerTest, theViewerIsCutOffFromTheStationsOutputAndLeavesNoChild)
{
    const QString bin = folder.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // Inside $( ) the standard output is a pipe, but $$ stays the process id of the script's main
    // shell, so /proc/$$/fd/1 still names the script's own output.
    ASSERT_TRUE(folder.write(QStringLiteral("bin/xdg-open"),
                             "#!/bin/sh\n"
                             "echo 'viewer control codes'\n"
                             "echo 'viewer error' >&2\n"
                             "in=$(readlink /proc/$$/fd/0); out=$(readlink /proc/$$/fd/1); "
                             "err=$(readlink /proc/$$/fd/2)\n"
                             "printf '%s\\n' \"$in\" \"$out\" \"$err\" > \"$OUT.tmp\"\n"
                             "/bin/mv \"$OUT.tmp\" \"$OUT\"\n"));
    QFile::setPermissions(folder.file(QStringLiteral("bin/xdg-open")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The script calls readlink by its bare name, so the system folders must be on PATH.
    TextViewer text(env(QString(), QStringLiteral("/usr/bin:/bin:") + bin));
    ASSERT_TRUE(text.open(document));
    ASSERT_TRUE(waitFor([&] { return folder.exists(QStringLiteral("args")); }, 20000));
    EXPECT_EQ(folder.read(QStringLiteral("args")), QByteArray("/dev/null\n/dev/null\n/dev/null\n"));
    // No child of this process is left, not even one that has ended.
    int status = 0;
    // With WNOHANG the call returns 0 while a child is still running and fails with ECHILD when
    // there is none, so it is polled rather than asked once.
    EXPECT_TRUE(waitFor([&] { return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD; }));
}

// The viewer gets the station's environment without its secret.
TEST_F(TextViewerTest, theUpdatePasswordDoesNotReachTheViewer)
{
    const QString bin = folder.file(QStringLiteral("bin"));
    QDir().mkpath(bin);
    ASSERT_TRUE(folder.write(QStringLiteral("bin/xdg-open"), "#!/bin/sh\n"
                                                             "env > \"$OUT.tmp\"\n"
                                                             "/bin/mv \"$OUT.tmp\" \"$OUT\"\n"));
    QFile::setPermissions(folder.file(QStringLiteral("bin/xdg-open")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment station = env(QString(), QStringLiteral("/usr/bin:/bin:") + bin);
    station.insert(QStringLiteral("UPDATE_PASSWORD"), QStringLiteral("s3cret"));
    // This name begins with the name of the secret but holds just a path, so it must survive:
    // removal has to go by the whole name, not by the prefix.
    station.insert(QStringLiteral("UPDATE_PASSWORD_FILE"), QStringLiteral("/home/op/.ftp-password"));
    TextViewer text(station);
    ASSERT_TRUE(text.open(document));
    ASSERT_TRUE(waitFor([&] { return folder.exists(QStringLiteral("args")); }, 20000));
    const QByteArray seen = folder.read(QStringLiteral("args"));
    EXPECT_FALSE(seen.contains("s3cret")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("UPDATE_PASSWORD_FILE=/home/op/.ftp-password\n")) << seen.toStdString();
}

TEST_F(TextViewerTest, aViewerThatCannotStart_isReportedAsFalse)
{
    writeViewer(QStringLiteral("plain/xdg-open"), false);
    const QString empty = folder.file(QStringLiteral("empty-bin"));
    QDir().mkpath(empty);
    // No xdg-open at all, one without execute permission, and an empty PATH.
    for (const QString& path : {empty, folder.file(QStringLiteral("plain")), QString()}) {
        SCOPED_TRACE(qPrintable(path));
        EXPECT_FALSE(TextViewer(env(QString(), path)).open(document));
    }
    EXPECT_FALSE(folder.exists(QStringLiteral("args")));
}

} // namespace
