#include "FaultFixture.h"

#include <QProcess>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* ChildVariable = "QUORVN32_FULL_FOLDER_CHILD";

// The mount namespace of this process (0 when unknown).
quint64 mountNamespace()
{
    struct stat st {};
    return ::stat("/proc/self/ns/mnt", &st) == 0 ? quint64(st.st_ino) : 0;
}

// Whether this process has a mount namespace other than the test's that started it
// (which names its own in the child's variable), so that a mount here is seen by
// nobody else.
bool privateMounts()
{
    const quint64 parent = qEnvironmentVariable(ChildVariable).toULongLong();
    return parent != 0 && mountNamespace() != 0 && mountNamespace() != parent;
}

// A station whose program folder is a small tmpfs of its own, which a filler file
// fills to the last page. Runs only in the child that the test below starts in a mount
// namespace of its own.
struct FullFolderChild : FaultFixture {
    void SetUp() override
    {
        if (!privateMounts())
            GTEST_SKIP() << "runs in a mount namespace of its own, started by FullFolder";
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(folder.path()).constData(), "tmpfs", 0, "size=512k"), 0)
            << std::strerror(errno);
        mounted = true;
        FaultFixture::SetUp();
    }
    // The folder's own file system goes first, so that the folder itself can go.
    void TearDown() override
    {
        if (mounted)
            ::umount2(QFile::encodeName(folder.path()).constData(), MNT_DETACH);
    }
    // Both logs end on a page boundary, so that no entry finds room in a last page.
    void padLogs()
    {
        for (const char* log : {"Log.INI", "Error.INI"}) {
            const QString name = QString::fromLatin1(log);
            QByteArray bytes = folder.read(name);
            bytes += "; padding";
            while ((bytes.size() + 2) % 4096 != 0)
                bytes += '.';
            ASSERT_TRUE(folder.write(name, bytes + "\r\n"));
        }
    }
    void fill()
    {
        const int fd = ::open(QFile::encodeName(folder.file(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray page(4096, 'f');
        while (::write(fd, page.constData(), std::size_t(page.size())) > 0) {
        }
        const QByteArray byte(1, 'f');
        while (::write(fd, byte.constData(), 1) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
    }
    void room() { ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("filler")))); }
    int notices() const { return int(rcv().filter(QStringLiteral("SYS:Not stored in ")).size()); }
    QByteArray errors() const { return folder.read(QStringLiteral("Error.INI")); }

    bool mounted = false;
};

TEST_F(FullFolderChild, refusedWritesAreShownOncePerBurstAndRecordedOnceThereIsRoom)
{
    padLogs();
    const QByteArray main = folder.read(QStringLiteral("Quorvane.INI"));
    const struct {
        const char* name;
        int refusals;   // writes refused while the folder is full
        int recorded;   // of them, recorded whole
        qint64 notKept; // and counted only
    } cases[] = {{"one", 1, 1, 0}, {"three", 3, 3, 0}, {"past the bound", 40, Settings::MaxKeptRefusals, 8}};
    int bursts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = errors();
        fill();
        // The operator picks BuckMaster; the station stores a URL and logs actions.
        station->lookup.ValMthd.setIndex(1);
        if (c.refusals >= 2) {
            EXPECT_FALSE(station->settings.Write_INI(
                QStringLiteral("Quorvane.INI"), QStringLiteral("CallSign"), QStringLiteral("HAMCALL URL"),
                QStringLiteral("http://hamcall.example/lookup")));
        }
        for (int i = 2; i < c.refusals; ++i)
            station->settings.Log_Action(QStringLiteral("Entry %1").arg(i), QStringLiteral("W1AW"));
        EXPECT_EQ(folder.read(QStringLiteral("Quorvane.INI")), main);
        EXPECT_EQ(errors(), before) << "nothing fits";
        EXPECT_EQ(notices(), ++bursts) << rcv().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(
            rcv().last().startsWith(QStringLiteral("SYS:Not stored in Quorvane.INI, section \"Quorvane\", "
                                                   "key \"Call Server Method\": ")))
            << rcv().last().toStdString();
        EXPECT_TRUE(rcv().last().endsWith(QStringLiteral("No space left on device")))
            << rcv().last().toStdString();

        room();
        station->settings.Log_Action(QStringLiteral("Room Again"), QString());
        const QByteArray added = errors().mid(before.size());
        EXPECT_TRUE(errors().startsWith(before));
        EXPECT_EQ(added.count("Module:Write_INI"), c.recorded + (c.notKept > 0 ? 1 : 0)) << added.constData();
        EXPECT_EQ(added.count(": Not stored in "), c.recorded) << added.constData();
        EXPECT_TRUE(added.contains("key \"Call Server Method\": cannot ")) << added.constData();
        EXPECT_TRUE(added.contains("No space left on device (value \" 1\") Module:Write_INI\r\n"))
            << added.constData();
        if (c.refusals >= 2) {
            EXPECT_TRUE(added.contains("(value \"http://hamcall.example/lookup\") Module:Write_INI\r\n"))
                << added.constData();
        }
        if (c.refusals >= 3) {
            EXPECT_TRUE(added.contains("(value \"Action:Entry 2 User:W1AW\") Module:Write_INI\r\n"))
                << added.constData();
        }
        if (c.notKept > 0) {
            EXPECT_TRUE(added.contains("=8 more refused writes were not kept Module:Write_INI\r\n"))
                << added.constData();
        }
        EXPECT_TRUE(log().contains("=Action:Room Again\r\n"));
        // Recorded once: a later write adds nothing of them.
        station->settings.Log_Action(QStringLiteral("Later"), QString());
        EXPECT_EQ(errors().mid(before.size()), added);
        EXPECT_EQ(notices(), bursts);
        // The next burst starts with the same choice refused again.
        station->lookup.ValMthd.setIndex(3);
        EXPECT_EQ(folder.read(QStringLiteral("Quorvane.INI")), main);
        padLogs();
    }
}

// An import that the full disk stops says why in the receive list, as in the error log
// once there is room.
TEST_F(FullFolderChild, anImportStoppedByTheDiskSaysWhy)
{
    ASSERT_TRUE(folder.write(QStringLiteral("Users.INI"), "[ValidUsers]\r\nOLD1=KEEP\r\n"));
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.lst"), "K1ABC=Club\r\nK2ABC=Club\r\n"));
    padLogs();
    fill();
    dialogs.answerMessage(Dialogs::Answer::Yes);
    station->download.users.Import_Users_List();
    const QStringList lines = rcv().mid(rcv().indexOf(QStringLiteral("INFO:  0 Users processed in INI")));
    ASSERT_EQ(lines.size(), 2) << rcv().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[1],
              QStringLiteral("INFO:  Import stopped: cannot write Users.INI: No space left on device"));
    EXPECT_EQ(notices(), 1) << rcv().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("Users.INI")), QByteArray("[ValidUsers]\r\nOLD1=KEEP\r\n"));
    room();
    station->settings.Log_Action(QStringLiteral("Room Again"), QString());
    EXPECT_TRUE(errors().contains("cannot write Users.INI: No space left on device")) << errors().constData();
}

// The child runs in a mount namespace of its own, where its program folder is a small
// tmpfs; without one (no privilege to make it) the test is skipped.
TEST(FullFolder, refusedWritesOfAFullTmpfsAreShownAndRecorded)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    ASSERT_NE(mountNamespace(), 0u);
    env.insert(QString::fromLatin1(ChildVariable), QString::number(mountNamespace()));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                 QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=FullFolderChild.*")});
    ASSERT_TRUE(child.waitForStarted()) << "no unshare program";
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray out = child.readAll();
    if (child.exitCode() != 0 && out.contains("unshare: "))
        GTEST_SKIP() << "no mount namespace could be made: " << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 2 tests")) << out.toStdString();
    EXPECT_FALSE(out.contains("SKIPPED")) << out.toStdString();
}

} // namespace
