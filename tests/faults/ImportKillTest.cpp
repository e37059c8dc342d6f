/*
 * Kills a child process in the middle of a users import and checks that Users.INI is still a
 * readable list. The parent runs its own executable with a filter for the child test, learns the
 * folder from standard output, polls the file until enough entries are in, then kills the child.
 * It reads the result through a Settings object of its own.
 */
#include "ChildFolder.h"
#include "FaultFixture.h"

#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

constexpr int Entries = 20000;
const QByteArray OldUsers = "[ValidUsers]\r\nOLD1=KEEP ME\r\nK7=OLD VALUE\r\n";

// The station of the child process: it imports the users list from its Download tab
// until it is killed. It tells the parent its folder first.
struct StationImportingChild : FaultFixture {};

TEST_F(StationImportingChild, importUntilKilled)
{
    QByteArray list;
    for (int i = 0; i < Entries; ++i)
        list += "k" + QByteArray::number(i) + "=v" + QByteArray::number(i) + "\r\n";
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.lst"), list));
    ASSERT_TRUE(folder.write(QStringLiteral("Users.INI"), OldUsers));
    std::printf("FOLDER %s\n", qPrintable(folder.path()));
    // Standard output is a pipe here and so buffered; without the flush the parent would wait for
    // the folder line.
    std::fflush(stdout);
    dialogs.answerMessage(Dialogs::Answer::Yes);
    dialogs.answerMessage(Dialogs::Answer::No);
    // Slows the import down so that the kill lands before its end.
    events.onPending([](long) { QThread::usleep(200); });
    station->download.users.Import_Users_List();
}

TEST(StationKilledDuringImport, usersIniHoldsTheOldListAndAPrefixOfTheImport)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=StationImportingChild.importUntilKilled")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    const QString dir = waitForChildFolder(child, out);
    ASSERT_FALSE(dir.isEmpty()) << out.toStdString();
    // A killed child runs no destructors, so the parent removes the folder. This must stay behind
    // the check for an empty path, which QDir takes as the current directory.
    struct Cleanup {
        QString dir;
        ~Cleanup() { QDir(dir).removeRecursively(); }
    } cleanup{dir};
    const QString users = dir + QStringLiteral("/Users.INI");
    auto read = [&] {
        QFile f(users);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // K7 is in the old list already, so 501 K lines can mean K0 to K500 once K7 is replaced. A
    // child that ends early stops the wait too.
    ASSERT_TRUE(
        waitFor([&] { return read().count("\nK") > 500 || child.state() != QProcess::Running; }, 60000));
    ASSERT_EQ(child.state(), QProcess::Running) << "the import ended before the kill";
    child.kill();
    ASSERT_TRUE(child.waitForFinished());

    IniControl ini;
    FakeClock clock;
    Settings settings(dir, ini, clock);
    auto user = [&](const QString& key) {
        return settings.Read_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), key,
                                 QStringLiteral("NOTFOUND"));
    };
    EXPECT_EQ(user(QStringLiteral("OLD1")), QStringLiteral("KEEP ME"));
    int n = 0;
    // Counts imported entries up to the first gap: with K0 to K599 in, n is 600 and K600 to K649
    // are checked below. K7 has to read V7 by then, not its old value.
    while (n < Entries && user(QStringLiteral("K%1").arg(n)) == QStringLiteral("V%1").arg(n))
        ++n;
    EXPECT_GT(n, 500);
    EXPECT_LT(n, Entries) << "killed in the middle";
    // A prefix: nothing after the first missing entry (K7 was listed before).
    for (int later = n; later < std::min(n + 50, Entries); ++later)
        if (later != 7) {
            EXPECT_EQ(user(QStringLiteral("K%1").arg(later)), QStringLiteral("NOTFOUND")) << later;
        }
    const QByteArray bytes = read();
    EXPECT_TRUE(bytes.startsWith("[ValidUsers]\r\nOLD1=KEEP ME\r\n"));
    // The last line is whole, not cut off by the kill.
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/Quorvane.lst")));
}

} // namespace
