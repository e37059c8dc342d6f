/*
 * Checks how a downloaded users list is merged into the ValidUsers section of Users.INI. A test
 * writes the list into the program folder, queues the dialog answers and runs the import, then
 * compares the stored entries, the receive list, the error log and the number of event passes. The
 * middle tests cover lines that cannot be stored, long lists and a store that refuses to write.
 * The last two belong together: one runs the import in a child process, the other starts that
 * process, kills it and examines the file left on disk.
 */
#include "ImportFixture.h"

#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>

namespace {

struct UsersListImportTest : ImportFixture {
    UsersListImport import{settings, receive, dialogs, events, pointer};
    // The mixed case of OLD1 is deliberate: entries already in the file must not be converted when
    // new ones are stored in upper case.
    const QByteArray OldUsers = "[ValidUsers]\r\nOLD1=Validated thru QRZ\r\nW1XYZ=REJECT\r\n";
};

TEST_F(UsersListImportTest, threeLineExample_storesTwoEntriesInUpperCase)
{
    ASSERT_TRUE(folder.write(QStringLiteral("Users.INI"), OldUsers));
    // The lines end once in CR LF and once in LF alone. The middle line has no "=" and is passed
    // over without being counted as a user or reported as skipped. The last splits at its first
    // "=", so K2AB gets "A=B C". The file name is in lower case here and capitalised in other
    // tests; both are found.
    ASSERT_TRUE(folder.write(QStringLiteral("quorvane.lst"),
                             "w1xyz=station of joe\r\nno equals sign here\nk2ab=a=b c\n"));
    dialogs.answerMessage(Dialogs::Answer::Yes);
    dialogs.answerMessage(Dialogs::Answer::Yes);

    import.Import_Users_List();

    EXPECT_EQ(user(QStringLiteral("W1XYZ")), QStringLiteral("STATION OF JOE")) << "replaced";
    EXPECT_EQ(user(QStringLiteral("K2AB")), QStringLiteral("A=B C"));
    EXPECT_EQ(user(QStringLiteral("OLD1")), QStringLiteral("Validated thru QRZ")) << "kept";
    EXPECT_EQ(rcv(), QStringList{QStringLiteral("INFO:  2 Users processed in INI")});
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_EQ(dialogs.asked()[0].text,
              QStringLiteral(
                  "A List of Quorvane Owners is Available\nDo you want to update using the data provided ?"));
    EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("Quorvane"));
    EXPECT_EQ(dialogs.asked()[0].buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(dialogs.asked()[1].text,
              QStringLiteral("Updates processed...\nDo you want me to remove this file ?"));
    EXPECT_FALSE(folder.exists(QStringLiteral("quorvane.lst"))) << "removed on Yes";
    // The pass for the line without "=" counts as well: passes follow the lines read, not the
    // entries stored.
    EXPECT_EQ(events.pendingCount(), 3 + 1 + 1) << "one per line, one after the file, one after removing it";
    EXPECT_EQ(events.count(), 0) << "no counted (waiting) pass";
    EXPECT_EQ(pointer.shape(), MousePointer::Shape::Default);
}

TEST_F(UsersListImportTest, answers_decideWhatIsKept)
{
    const struct {
        Dialogs::Answer first;
        Dialogs::Answer second;
        bool imported;
        bool fileKept;
    } cases[] = {
        {Dialogs::Answer::No, Dialogs::Answer::No, false, true},
        {Dialogs::Answer::Yes, Dialogs::Answer::No, true, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(folder.write(QStringLiteral("Users.INI"), OldUsers));
        ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.lst"), "N0NEW=HELLO\r\n"));
        receive.Rcv.clear();
        dialogs.answerMessage(c.first);
        // After No to the first question the second is never asked, so its answer is queued only
        // when it will be used.
        if (c.first == Dialogs::Answer::Yes)
            dialogs.answerMessage(c.second);
        import.Import_Users_List();
        EXPECT_EQ(user(QStringLiteral("N0NEW")),
                  c.imported ? QStringLiteral("HELLO") : QStringLiteral("NOTFOUND"));
        if (!c.imported) {
            // Declining must leave the file byte for byte as it was, not merely free of the new
            // entry.
            EXPECT_EQ(folder.read(QStringLiteral("Users.INI")), OldUsers);
            EXPECT_TRUE(rcv().isEmpty());
        }
        EXPECT_EQ(folder.exists(QStringLiteral("Quorvane.lst")), c.fileKept);
    }
    // No list: nothing is asked.
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("Quorvane.lst"))));
    // The dialogs remember the questions of the cases above, so only a change in their number
    // would mean that something was asked.
    const auto asked = dialogs.asked().size();
    import.Import_Users_List();
    EXPECT_EQ(dialogs.asked().size(), asked);
}

TEST_F(UsersListImportTest, hostileLines_areSkippedAndCountedApart_theFileStaysWhole)
{
    ASSERT_TRUE(folder.write(QStringLiteral("Users.INI"), OldUsers));
    // Six of the eight lines are refused: a CR in the key, a key that looks like a section, an
    // empty key, a blank key, a CR in the value and a line over the length limit. GOOD2 stands
    // last to show that reading finds the next line again after the overlong one.
    const QByteArray list = "GOOD1=OK\r\n"
                            "BAD\rKEY=X\r\n" // a CR inside the line
                            "[EVIL]=X\r\n"   // would open a section
                            "=EMPTY KEY\r\n"
                            "  =BLANK KEY\r\n"
                            "VAL=has a lone \r inside\n" +
                            QByteArray(UsersListImport::MaxLineBytes + 10, 'A') + "=LONG\n" + "GOOD2=OK\n";
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.lst"), list));
    dialogs.answerMessage(Dialogs::Answer::Yes);
    dialogs.answerMessage(Dialogs::Answer::No);
    import.Import_Users_List();
    EXPECT_EQ(rcv(), (QStringList{QStringLiteral("INFO:  2 Users processed in INI"),
                                  QStringLiteral("INFO:  6 lines skipped, not storable in INI")}))
        << rcv().join(QLatin1Char('|')).toStdString();
    const QByteArray after = folder.read(QStringLiteral("Users.INI"));
    // New entries go to the end of the section in list order, with CR LF even where the list had
    // LF alone.
    EXPECT_EQ(after, OldUsers + "GOOD1=OK\r\nGOOD2=OK\r\n") << after.toStdString();
    // A refusal by the store would leave an entry in the error log, so these lines have to be
    // sorted out before they get that far.
    EXPECT_TRUE(folder.read(QStringLiteral("Error.INI")).isEmpty()) << "nothing logged for the list's lines";
}

TEST_F(UsersListImportTest, largeList_isCountedPastSixteenBits_andEachEntryIsReadableOnceWritten)
{
    QByteArray list;
    // More than 32767, the largest value of a signed 16-bit counter.
    const int n = 40000;
    for (int i = 0; i < n; ++i)
        list += "K" + QByteArray::number(i) + "=V" + QByteArray::number(i) + "\n";
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.lst"), list));
    dialogs.answerMessage(Dialogs::Answer::Yes);
    dialogs.answerMessage(Dialogs::Answer::No);
    int unseen = 0;
    // A reader running in the per-line pass (as caller admission would) sees the entry.
    events.onPending([&](long line) {
        // Passes count from 1 and keys from 0, so pass 997 looks for K996. Every 997th line gives
        // 40 samples in 40000, which keeps the test quick. The limit n leaves out the pass that
        // follows the end of the file.
        if (line <= n && line % 997 == 0 &&
            user(QStringLiteral("K%1").arg(line - 1)) != QStringLiteral("V%1").arg(line - 1))
            ++unseen;
    });
    import.Import_Users_List();
    EXPECT_EQ(unseen, 0);
    EXPECT_EQ(rcv(), QStringList{QStringLiteral("INFO:  40000 Users processed in INI")});
    EXPECT_EQ(user(QStringLiteral("K39999")), QStringLiteral("V39999"));
}

// Upper case as everywhere in the station: Latin-1 letters only, so "ß", "µ" and "ÿ"
// (whose capitals lie outside Latin-1) stay as they are.
TEST_F(UsersListImportTest, entriesAreUpperCasedWithinLatin1)
{
    // A general Unicode conversion would turn "ß" into "SS" and move "µ" and "ÿ" out of Latin-1.
    // The "÷" lies among the lower-case letters in Latin-1 but is no letter, so a plain shift by
    // 32 would wrongly make it "×".
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.lst"),
                             QStringLiteral("straße=münchen\nµk1ÿ=àéþ÷ x\n").toUtf8()));
    dialogs.answerMessage(Dialogs::Answer::Yes);
    dialogs.answerMessage(Dialogs::Answer::No);
    import.Import_Users_List();
    EXPECT_EQ(user(QStringLiteral("STRAßE")), QStringLiteral("MÜNCHEN"));
    EXPECT_EQ(user(QStringLiteral("µK1ÿ")), QStringLiteral("ÀÉÞ÷ X"));
    // There was no Users.INI before, so this also shows that the import creates the file and its
    // section header, and that the text is stored as UTF-8.
    EXPECT_EQ(folder.read(QStringLiteral("Users.INI")),
              QStringLiteral("[ValidUsers]\r\nSTRAßE=MÜNCHEN\r\nµK1ÿ=ÀÉÞ÷ X\r\n").toUtf8());
}

// A valid-users file that the store cannot write ends the import at its first entry:
// one error-log entry, nothing counted as stored, and the list stays for another try.
TEST_F(UsersListImportTest, aUsersFileTheStoreRefuses_stopsTheImportAtOnce)
{
    // A folder in the file's place: refused by the store, even for root.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Users.INI")));
    // Long enough that going on after the first refusal would show clearly, in the error log as
    // well as in the number of passes.
    QByteArray list;
    for (int i = 0; i < 2000; ++i)
        list += "K" + QByteArray::number(i) + "=V\n";
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.lst"), list));
    // One answer is enough, since an import that stopped does not offer to remove the list.
    dialogs.answerMessage(Dialogs::Answer::Yes);
    import.Import_Users_List();
    // The window says why, as the error log does.
    EXPECT_EQ(rcv(), (QStringList{QStringLiteral("INFO:  0 Users processed in INI"),
                                  QStringLiteral("INFO:  Import stopped: Not stored in Users.INI, section "
                                                 "\"ValidUsers\", key \"K0\": ") +
                                      folder.file(QStringLiteral("Users.INI")) +
                                      QStringLiteral(" is not a regular file")}))
        << rcv().join(QLatin1Char('|')).toStdString();
    const QByteArray errors = folder.read(QStringLiteral("Error.INI"));
    EXPECT_EQ(errors.count("\r\n"), 2) << errors.toStdString(); // the section line and one entry
    EXPECT_TRUE(errors.contains("=Not stored in Users.INI")) << errors.toStdString();
    EXPECT_EQ(dialogs.asked().size(), 1u) << "no question about removing the list";
    EXPECT_EQ(folder.read(QStringLiteral("Quorvane.lst")), list);
    EXPECT_LE(events.pendingCount(), 2) << "no pass per remaining line";
    EXPECT_EQ(pointer.shape(), MousePointer::Shape::Default);
}

// A file that stops taking writes in the middle of the import: the import ends at the
// refused write, and the count is that of the entries in the file.
TEST_F(UsersListImportTest, aWriteRefusedMidway_stopsThereAndCountsWhatReachedTheFile)
{
    // With an interval of 0 nothing is held back, so the count of stored entries can be compared
    // exactly with the moment the file is blocked.
    UsersListImport everyWrite{settings, receive, dialogs,
                               events,   pointer, 0}; // each write replaces the file
    QByteArray list;
    for (int i = 0; i < 100; ++i)
        list += "K" + QByteArray::number(i) + "=V\n";
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.lst"), list));
    events.onPending([&](long line) {
        // Pass 5 comes after K4 was stored, so K0 to K4 make the five counted entries and the
        // write of K5 is the first to fail.
        if (line == 5) { // a folder in the file's place: nothing can be renamed over it
            ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("Users.INI"))));
            ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Users.INI/inside")));
        }
    });
    dialogs.answerMessage(Dialogs::Answer::Yes);
    everyWrite.Import_Users_List();
    EXPECT_EQ(rcv(), (QStringList{
                         QStringLiteral("INFO:  5 Users processed in INI"),
                         QStringLiteral("INFO:  Import stopped: cannot replace Users.INI: Is a directory")}))
        << rcv().join(QLatin1Char('|')).toStdString();
    const QByteArray errors = folder.read(QStringLiteral("Error.INI"));
    EXPECT_EQ(errors.count("\r\n"), 2) << errors.toStdString();
    EXPECT_EQ(dialogs.asked().size(), 1u);
    EXPECT_TRUE(folder.exists(QStringLiteral("Quorvane.lst")));
}

// Run by the test below in a child process: imports a large list, replacing the file
// every few milliseconds, slowly enough to be killed in the middle.
const char* const ChildFolder = "QUORVN32_IMPORT_KILL_FOLDER";
// Each line sleeps for at least 300 microseconds in the child, so 10000 lines take 3 seconds or
// more, which leaves the parent time to kill it midway.
constexpr int KillEntries = 10000;

TEST(UsersListImportChild, importsUntilKilled)
{
    // The variable is set only by the parent test. In an ordinary run it is missing and the test
    // skips itself.
    const QString dir = qEnvironmentVariable(ChildFolder);
    if (dir.isEmpty())
        GTEST_SKIP() << "runs only as the child of killedImport_leavesOldListAndAPrefix";
    IniControl ini;
    FakeClock clock;
    Settings settings(dir, ini, clock);
    OptionGroup tabs{12};
    CheckBox view;
    ReceiveList receive(tabs, view);
    ScriptedDialogs dialogs;
    CountingEventPass events;
    MousePointer pointer;
    // Works on the parent's folder, which outlasts this process, and replaces the file about every
    // 5 milliseconds, so that many complete versions reach the disk before the kill.
    UsersListImport import(settings, receive, dialogs, events, pointer, 5);
    dialogs.answerMessage(Dialogs::Answer::Yes);
    dialogs.answerMessage(Dialogs::Answer::No);
    events.onPending([](long) { QThread::usleep(300); });
    import.Import_Users_List();
}

TEST(UsersListImportKill, killedImport_leavesOldListAndAPrefix)
{
    TempFolder folder;
    // K5 is already there with another value, so the import has to replace one entry in place as
    // well as append new ones. The section in front must come through untouched.
    const QByteArray old = "[Quorvane]\r\nCallSign=W1AW\r\n[ValidUsers]\r\nOLD1=KEEP ME\r\nK5=OLD VALUE\r\n";
    ASSERT_TRUE(folder.write(QStringLiteral("Users.INI"), old));
    QByteArray list;
    for (int i = 0; i < KillEntries; ++i)
        list += "k" + QByteArray::number(i) + "=v" + QByteArray::number(i) + "\r\n";
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.lst"), list));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set only in the child's environment, so the child test stays skipped in this process.
    env.insert(QString::fromLatin1(ChildFolder), folder.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this same test program again, limited to the one test that does the import.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=UsersListImportChild.importsUntilKilled")});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(waitFor(
        [&] {
            // Also stops waiting when the child has ended, so a child that fails early is reported
            // by the next check and not after a full minute.
            return folder.read(QStringLiteral("Users.INI")).count("\nK") > 500 ||
                   child.state() != QProcess::Running;
        },
        60000));
    ASSERT_EQ(child.state(), QProcess::Running) << "the import ended before it was killed";
    // On Unix this is SIGKILL, which the child cannot catch, so nothing is flushed or tidied up
    // and the file is whatever the last replacement left.
    child.kill();
    ASSERT_TRUE(child.waitForFinished());

    IniControl ini;
    FakeClock clock;
    // A new store is built after the kill, so the values below come from the disk.
    Settings settings(folder.path(), ini, clock);
    auto user = [&](const QString& key) {
        return settings.Read_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), key,
                                 QStringLiteral("NOTFOUND"));
    };
    EXPECT_EQ(user(QStringLiteral("OLD1")), QStringLiteral("KEEP ME"));
    EXPECT_EQ(settings.Read_INI(QStringLiteral("Users.INI"), QStringLiteral("Quorvane"),
                                QStringLiteral("CallSign"), {}),
              QStringLiteral("W1AW"));
    EXPECT_EQ(user(QStringLiteral("K5")), QStringLiteral("V5"));
    // Counts the unbroken run of new entries from K0 on. More than 500 lines starting with K were
    // seen before the kill, and K5 is one of the run, so at least K0 to K500 must be there.
    int n = 0;
    while (n < KillEntries && user(QStringLiteral("K%1").arg(n)) == QStringLiteral("V%1").arg(n))
        ++n;
    EXPECT_GT(n, 500);
    EXPECT_LT(n, KillEntries) << "killed in the middle";
    // Entries behind the run must be absent, or the file would have a gap. K5 is left out because
    // the old file held it from the start. Looking at 50 keys keeps the check short.
    for (int later = n; later < std::min(n + 50, KillEntries); ++later)
        if (later != 5) {
            EXPECT_EQ(user(QStringLiteral("K%1").arg(later)), QStringLiteral("NOTFOUND")) << later;
        }
    const QByteArray bytes = folder.read(QStringLiteral("Users.INI"));
    // The 15 bytes cut off are the old K5 line, 14 with its CR LF, and the LF before it. All that
    // stood ahead of them must be unchanged.
    EXPECT_TRUE(bytes.startsWith(old.left(old.size() - 15)));
    // A file cut off in the middle of a line would not end in CR LF.
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // The list is removed only after a finished import, so it is still there for another run.
    EXPECT_TRUE(folder.exists(QStringLiteral("Quorvane.lst")));
}

} // namespace
