#include "ChildFolder.h"
#include "FaultFixture.h"

#include "support/PythonServer.h"

#include <QProcess>

#include <cstdio>
#include <sys/stat.h>

namespace {

constexpr const char* ChildVariable = "QUORVN32_DOWNLOAD_KILL_CHILD";

// The station of the child process: it fetches the program file from the server that
// the parent names, slowly, until it is killed. It tells the parent its folder first.
TEST(StationDownloadingChild, downloadUntilKilled)
{
    if (!qEnvironmentVariableIsSet(ChildVariable))
        GTEST_SKIP() << "runs only as the child of StationKilledDuringDownload";
    struct Child : FaultFixture {
        void TestBody() override {}
    } child;
    child.SetUp();
    std::printf("DDE %s\nFOLDER %s\n", qPrintable(child.ddeDir.path()), qPrintable(child.folder.path()));
    std::fflush(stdout);
    child.station->download.FTP_Bn[2].click();
}

// The temporaries a killed download leaves go at the next start, in the program
// folder and in its "Download" folder, and nothing else of either does.
TEST(StationKilledDuringDownload, theNextStartRemovesItsTemporaryFileAndNothingElse)
{
    TempFolder remote;
    ASSERT_TRUE(remote.write(QStringLiteral("quorvn32.exe"), QByteArray(4 * 1024 * 1024, 'x')));
    PythonServer server(QStringLiteral("ftp_server.py"),
                        {remote.path(), QStringLiteral("station"), QStringLiteral("pw"),
                         QStringLiteral("--throttle"), QStringLiteral("65536")});
    ASSERT_NE(server.port(), 0);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("UPDATE_HOST"), QStringLiteral("127.0.0.1:%1").arg(server.port()));
    env.insert(QStringLiteral("UPDATE_USER"), QStringLiteral("station"));
    env.insert(QStringLiteral("UPDATE_PASSWORD"), QStringLiteral("pw"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=StationDownloadingChild.downloadUntilKilled")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    const QString dir = waitForChildFolder(child, out);
    ASSERT_FALSE(dir.isEmpty()) << out.toStdString();
    // The killed child removes neither its folder nor that of its voice program.
    const qsizetype dde = out.indexOf("DDE ");
    struct Cleanup {
        QStringList dirs;
        ~Cleanup()
        {
            for (const QString& d : dirs)
                QDir(d).removeRecursively();
        }
    } cleanup{{dir, QString::fromLocal8Bit(out.mid(dde + 4, out.indexOf('\n', dde) - dde - 4))}};
    const QDir download(dir + QStringLiteral("/Download"));
    const auto parts = [&] {
        return download.entryList({QStringLiteral(".quorvn32.exe.*.part")}, QDir::Files | QDir::Hidden);
    };
    // Killed once part of the file is in.
    ASSERT_TRUE(waitFor(
        [&] {
            const QStringList now = parts();
            return (!now.isEmpty() && QFileInfo(download.filePath(now.front())).size() >= 128 * 1024) ||
                   child.state() != QProcess::Running;
        },
        30000));
    ASSERT_EQ(child.state(), QProcess::Running) << "the download ended before the kill";
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    const QStringList left = parts();
    ASSERT_EQ(left.size(), 1) << "the kill leaves the temporary file";
    EXPECT_FALSE(download.exists(QStringLiteral("quorvn32.exe")));

    // Beside it, the other files' temporaries of earlier kills, and files that only look alike.
    const struct {
        const char* name;
        bool inDownload;
        bool removed;
    } others[] = {
        {".Quorvane.lst.3k9z0a.part", false, true},
        {".quorvn32.zip.z.part", true, true},
        {".QUORVN32.EXE.0a1b2c3d4e5f6.part", true, true},
        {".quorvn32.exe.3k9z0a.part", false, false}, // not its folder
        {".quorvane.lst.3k9z0a.part", true, false},
        {".quorvn32.exe.ABC.part", true, false},
        {".quorvn32.exe.0a1b2c3d4e5f6g.part", true, false},
        {".quorvn32.exe..part", true, false},
        {"quorvn32.exe.3k9z0a.part", true, false},
        {".notes.txt.k2.part", true, false},
        {".quorvn32.exe.3k9z0a.part~", true, false},
        {".quorvn32.exe.x.3k9z0a.part", true, false},
        {"quorvane.lst", false, false},
    };
    for (const auto& o : others) {
        QFile f((o.inDownload ? download.path() : dir) + QLatin1Char('/') + QString::fromLatin1(o.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << o.name;
    }
    ASSERT_TRUE(download.mkdir(QStringLiteral(".quorvn32.zip.abc.part"))) << "a folder is no temporary file";

    // The next start, under the one-copy lock.
    EXPECT_EQ(DownloadTool::Remove_Stale_Parts(dir), 4);
    EXPECT_FALSE(download.exists(left.front()));
    for (const auto& o : others)
        EXPECT_EQ(QFile::exists((o.inDownload ? download.path() : dir) + QLatin1Char('/') +
                                QString::fromLatin1(o.name)),
                  !o.removed)
            << o.name;
    EXPECT_TRUE(download.exists(QStringLiteral(".quorvn32.zip.abc.part")));
}

} // namespace
