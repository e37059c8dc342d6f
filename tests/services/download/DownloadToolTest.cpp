/*
 * Drives the download tool through its three buttons against a local Python FTP server, and also
 * feeds it reply lines by hand to check the progress arithmetic. A test puts files into the served
 * folder, starts the server, which also fills in the account, queues the dialog answers and then
 * clicks. What comes back is checked in the program folder, the receive list, the progress bar and
 * the state of the buttons. The remaining tests cover the password file rules and the creation of
 * the download folder, without a server.
 */
#include "ImportFixture.h"

#include "services/DownloadTool.h"
#include "support/PythonServer.h"

#include <QDir>
#include <QFile>

namespace {
const QString User = QStringLiteral("station");
const QString Password = QStringLiteral("pw-never-shown");

struct DownloadToolTest : ImportFixture {
    TempFolder remote;
    UpdateAccount account;
    // The account is handed over as a function that copies the member when called, so a test can
    // fill it in or change its password after the tool has been built.
    DownloadTool tool{settings, receive, dialogs, events, pointer, [this] { return account; }};
    std::unique_ptr<PythonServer> server;
    QList<int> maxima;

    // Connected before the test body runs, so maxima holds the range changes in order. A test can
    // then see a maximum that was set and replaced within one click.
    void SetUp() override
    {
        QObject::connect(&tool.Prg, &Slider::rangeChanged, [this] { maxima << tool.Prg.max(); });
    }
    void serve(const QStringList& options = {})
    {
        server = std::make_unique<PythonServer>(QStringLiteral("ftp_server.py"),
                                                QStringList{remote.path(), User, Password} + options);
        // An ASSERT macro returns from the function it stands in, so a server without a port ends
        // serve() here and leaves the account unfilled. It also requires the function to return
        // void.
        ASSERT_NE(server->port(), 0);
        account.host = QStringLiteral("127.0.0.1:%1").arg(server->port());
        account.user = User;
        account.password = Password;
    }
    // Joins the receive list with the INI files of the program folder, the places where a password
    // could show up after a run. The filter leaves out ftp.pw, which holds the password on
    // purpose.
    QString everythingWritten() const
    {
        QString all = rcv().join(QLatin1Char('\n'));
        for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("*.INI")}, QDir::Files))
            all += QString::fromUtf8(folder.read(name));
        return all;
    }
};

TEST_F(DownloadToolTest, threeButtons_fetchTheirFilesByteForByte_andTheListIsOffered)
{
    const QByteArray list = "k1abc=friend\r\nw9zz=other station\r\n";
    // Since 7 and 256 have no common factor, the first 256 bytes already take every byte value,
    // including NUL, CR and LF. A transfer that converted line ends or stopped at a zero would
    // change the file.
    QByteArray zip(950, '\0');
    for (int i = 0; i < zip.size(); ++i)
        zip[i] = char(i * 7);
    const QByteArray exe(850, '\x90');
    ASSERT_TRUE(remote.write(QStringLiteral("quorvane.lst"), list));
    ASSERT_TRUE(remote.write(QStringLiteral("quorvn32.zip"), zip));
    ASSERT_TRUE(remote.write(QStringLiteral("quorvn32.exe"), exe));
    serve();
    // The answers are used in order: Yes imports the downloaded list, No keeps the file, which the
    // byte comparison below still needs to read.
    dialogs.answerMessage(Dialogs::Answer::Yes);
    dialogs.answerMessage(Dialogs::Answer::No);
    bool frameDisabledMeanwhile = false;
    // Looked at from inside the waiting passes, because by the time click() returns the frame is
    // enabled again.
    events.onPass([&](long) { frameDisabledMeanwhile |= !tool.Frm1.enabled(); });

    tool.FTP_Bn[0].click();
    EXPECT_TRUE(frameDisabledMeanwhile);
    EXPECT_TRUE(tool.Frm1.enabled());
    EXPECT_EQ(folder.read(QStringLiteral("quorvane.lst")), list);
    EXPECT_EQ(user(QStringLiteral("K1ABC")), QStringLiteral("FRIEND"));
    // The order counts: the list is reported as complete before its import reports the two users.
    EXPECT_EQ(rcv(), (QStringList{QStringLiteral("SYS:Download Complete - ") +
                                      folder.file(QStringLiteral("quorvane.lst")),
                                  QStringLiteral("INFO:  2 Users processed in INI")}));

    // The list went straight into the program folder. The Download folder appears with the first
    // of the other two files.
    ASSERT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Download"))));
    tool.FTP_Bn[1].click();
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("Download"))).isDir());
    EXPECT_EQ(folder.read(QStringLiteral("Download/quorvn32.zip")), zip);
    tool.FTP_Bn[2].click();
    EXPECT_EQ(folder.read(QStringLiteral("Download/quorvn32.exe")), exe);
    EXPECT_EQ(rcv().last(), QStringLiteral("SYS:Download Complete - ") +
                                folder.file(QStringLiteral("Download/quorvn32.exe")));
    // The bar's maximum followed each "150" reply: 35 bytes, 950 and 850; the bar
    // without a known end went back to its resting range after the first transfer.
    EXPECT_EQ(maxima, (QList<int>{0, 100, 10, 8}));
    EXPECT_EQ(tool.Prg.value(), 0);
    EXPECT_FALSE(tool.FTP.WinsockLoaded());
    EXPECT_FALSE(everythingWritten().contains(Password));
}

TEST_F(DownloadToolTest, refusedLogonOrMissingFile_reEnablesTheButtonsWithoutALine)
{
    serve();
    // The three clicks fail in different ways: a refused logon, then a missing archive, then a
    // missing list. Each must leave the tool ready for the next one.
    account.password = QStringLiteral("wrong");
    tool.FTP_Bn[0].click();
    account.password = Password;
    tool.FTP_Bn[1].click(); // no such file on the server
    tool.FTP_Bn[0].click();
    EXPECT_TRUE(rcv().isEmpty()) << rcv().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(tool.Frm1.enabled());
    EXPECT_FALSE(tool.FTP_Busy);
    EXPECT_FALSE(folder.exists(QStringLiteral("quorvane.lst")));
    // Hidden entries are included so that a leftover partial file with a leading dot would be
    // noticed too.
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("Download")))
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // The question about importing belongs to a list that has arrived, so a failed download must
    // not ask it.
    EXPECT_TRUE(dialogs.asked().empty());
}

// A password file that is refused stops the download before the logon: the reason is
// shown at once, the buttons are never disabled, and no logon without the password goes
// out.
TEST_F(DownloadToolTest, refusedPasswordFile_saysWhyAtOnceAndDoesNotLogOn)
{
    serve();
    const QString file = folder.file(QStringLiteral("ftp.pw"));
    ASSERT_TRUE(folder.write(QStringLiteral("ftp.pw"), Password.toUtf8() + "\n"));
    // The mode is set explicitly, since the one a new file gets depends on the umask. The expected
    // message quotes it as 0644.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // The reason is written into account.refused and travels to the tool with the account, next to
    // an empty password.
    account.password = UpdateAccount::passwordFromFile(file, account.refused);
    ASSERT_FALSE(account.refused.isEmpty());
    long passes = 0;
    bool frameDisabled = false;
    // Watches the signal instead of a waiting pass, because no pass is expected here and a short
    // disable and enable would otherwise go unseen.
    QObject::connect(&tool.Frm1, &Control::enabledChanged, [&] { frameDisabled |= !tool.Frm1.enabled(); });
    events.onPass([&](long) { ++passes; });

    tool.FTP_Bn[0].click();
    const QString why = QStringLiteral("UPDATE_PASSWORD_FILE refused: ") + file +
                        QStringLiteral(" has mode 0644; it must be 0600");
    EXPECT_EQ(rcv(), QStringList{QStringLiteral("SYS:Download not started: ") + why});
    EXPECT_TRUE(folder.read(QStringLiteral("Error.INI")).contains(why.toUtf8()));
    EXPECT_FALSE(frameDisabled);
    EXPECT_TRUE(tool.Frm1.enabled());
    EXPECT_EQ(passes, 0) << "no logon was waited for";
    EXPECT_FALSE(tool.FTP.WinsockLoaded());
    EXPECT_FALSE(everythingWritten().contains(Password));
}

TEST_F(DownloadToolTest, sizeOfThe150Reply_setsTheBarInUnitsOf100Bytes)
{
    // The size is rounded to whole bytes, then divided by 100 with halves going to the even
    // number: 850 gives 8.5 and so 8, 950 gives 9.5 and so 10, and 1049.6 becomes 1050, then 10.5
    // and so 10. The last row does not fit into 32 bits. The rows without a number must also clear
    // the size left by the row before.
    const struct {
        QString reply;
        qint64 size;
        int max;
    } cases[] = {
        {QStringLiteral("150 Opening BINARY mode data connection for quorvane.lst (850 bytes)."), 850, 8},
        {QStringLiteral("150 Opening (950 bytes)"), 950, 10},
        {QStringLiteral("150 Opening (1049.6 bytes)"), 1050, 10},
        {QStringLiteral("150 File status okay."), 0, 0},
        {QStringLiteral("150 ( abc bytes)"), 0, 0},
        {QStringLiteral("150 (   4000000000 bytes)"), 4000000000LL, 40000000},
    };
    for (const auto& c : cases) {
        tool.FTP_PITrail(FtpClient::Server, c.reply);
        EXPECT_EQ(tool.FTP_File_Size, c.size) << c.reply.toStdString();
        EXPECT_EQ(tool.FTP_Progress_Max, c.max) << c.reply.toStdString();
        EXPECT_EQ(tool.Prg.max(), c.max);
    }
    // The size still expected is that of the last row above, so this reply must neither set nor
    // clear it.
    tool.FTP_PITrail(FtpClient::Server, QStringLiteral("226 Transfer complete (123 bytes)."));
    EXPECT_EQ(tool.FTP_File_Size, 4000000000LL) << "only a 150 reply counts";

    tool.FTP_PITrail(FtpClient::Server, QStringLiteral("150 (850 bytes)"));
    // With 850 bytes announced the maximum is 8. 640 bytes give 6, while 5000 would give 50 and
    // must leave the bar where it was.
    tool.FTP_Transfer(640, QString());
    EXPECT_EQ(tool.Prg.value(), 6);
    tool.FTP_Transfer(5000, QString());
    EXPECT_EQ(tool.Prg.value(), 6) << "above the maximum: ignored";
    tool.FTP_EndTransfer();
    EXPECT_EQ(tool.Prg.value(), 0);
}

TEST_F(DownloadToolTest, replyWithoutSize_takesTheSizeAnswer_andEveryEndLeavesTheBarAtRest)
{
    // A size in the opening reply wins over the SIZE answer: 850 gives 8 although 4321 was
    // reported before. Without one, 4321 bytes give 43. The two last rows follow rows with a known
    // size, so an old answer that was kept would show up as a wrong maximum.
    const struct {
        QString sizeAnswer; // the server's answer to SIZE, "" when SIZE was not asked
        QString opening;
        qint64 size;
        int max;
    } cases[] = {
        {QStringLiteral("213 4321"), QStringLiteral("125 Data connection already open. Transfer starting."),
         4321, 43},
        {QStringLiteral("213 4321"), QStringLiteral("150 File status okay."), 4321, 43},
        {QStringLiteral("213 4321"), QStringLiteral("150 Opening (850 bytes)"), 850, 8},
        {QStringLiteral("550 No such file"), QStringLiteral("150 File status okay."), 0, 0},
        {QString(), QStringLiteral("125 Transfer starting."), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sizeAnswer.toStdString() + " / " + c.opening.toStdString());
        if (!c.sizeAnswer.isEmpty()) {
            // The client's line comes first because it decides what the next 213 means: a byte
            // count after SIZE, something else after MDTM.
            tool.FTP_PITrail(FtpClient::Client, QStringLiteral("SIZE quorvane.lst"));
            tool.FTP_PITrail(FtpClient::Server, c.sizeAnswer);
        } else {
            // A "213" that answers another command gives no size.
            tool.FTP_PITrail(FtpClient::Client, QStringLiteral("MDTM quorvane.lst"));
            tool.FTP_PITrail(FtpClient::Server, QStringLiteral("213 20250101120000"));
        }
        tool.FTP_PITrail(FtpClient::Client, QStringLiteral("RETR quorvane.lst"));
        tool.FTP_PITrail(FtpClient::Server, c.opening);
        EXPECT_EQ(tool.FTP_File_Size, c.size);
        EXPECT_EQ(tool.Prg.max(), c.max);
        // Completed or failed, the bar ends at rest.
        if (c.max)
            tool.FTP_Error(1, QStringLiteral("cut"));
        else
            tool.FTP_EndTransfer();
        // With an unknown size the maximum was 0, equal to the minimum, so the end of the transfer
        // has to restore a range that is not empty.
        EXPECT_EQ(tool.Prg.value(), 0);
        EXPECT_GT(tool.Prg.max(), tool.Prg.min());
    }
}

TEST_F(DownloadToolTest, serverThatNamesNoSize_stillMovesTheBar)
{
    QByteArray zip(5000, 'z');
    ASSERT_TRUE(remote.write(QStringLiteral("quorvn32.zip"), zip));
    serve({QStringLiteral("--plain-replies")});
    QList<int> values;
    // The bar is back at 0 when click() returns, so its values are gathered on the way.
    QObject::connect(&tool.Prg, &Slider::changed, [&] { values << tool.Prg.value(); });
    QStringList openings;
    QObject::connect(&tool.FTP, &FtpClient::PITrail, [&](int direction, const QString& line) {
        if (direction == FtpClient::Server &&
            (line.startsWith(QLatin1String("125")) || line.startsWith(QLatin1String("150"))))
            openings << line;
    });
    tool.FTP_Bn[1].click();
    EXPECT_EQ(folder.read(QStringLiteral("Download/quorvn32.zip")), zip);
    // Makes sure that the server really left out the size. Otherwise the maximum of 50 could have
    // come from the opening reply and not from SIZE.
    ASSERT_EQ(openings.size(), 1);
    EXPECT_FALSE(openings[0].contains(QLatin1Char('('))) << openings[0].toStdString();
    EXPECT_EQ(maxima, QList<int>{50});
    EXPECT_TRUE(values.contains(50)) << "the bar reached its end";
    EXPECT_EQ(tool.Prg.value(), 0);
}

TEST_F(DownloadToolTest, passwordFile_isTakenOnlyWithMode0600)
{
    const QString file = folder.file(QStringLiteral("ftp.pw"));
    // Only the first line is the password; the second must not become part of it.
    ASSERT_TRUE(folder.write(QStringLiteral("ftp.pw"), "s3cret\nignored\n"));
    QString refused;
    const struct {
        QFileDevice::Permissions mode;
        bool taken;
    } cases[] = {
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner, true},
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup, false},
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther, false},
    };
    // The order of the rows matters further down: the file keeps the mode of the last one, 0604,
    // when the environment is read.
    for (const auto& c : cases) {
        ASSERT_TRUE(QFile::setPermissions(file, c.mode));
        const QString password = UpdateAccount::passwordFromFile(file, refused);
        EXPECT_EQ(password, c.taken ? QStringLiteral("s3cret") : QString());
        EXPECT_EQ(refused.isEmpty(), c.taken) << refused.toStdString();
        EXPECT_FALSE(refused.contains(QLatin1String("s3cret")));
    }
    EXPECT_EQ(UpdateAccount::passwordFromFile(folder.file(QStringLiteral("none")), refused), QString());
    EXPECT_FALSE(refused.isEmpty());

    qputenv("UPDATE_PASSWORD_FILE", file.toLocal8Bit());
    qunsetenv("UPDATE_PASSWORD");
    const UpdateAccount fromFile = UpdateAccount::fromEnvironment();
    EXPECT_TRUE(fromFile.password.isEmpty()) << "the last mode left was 0604";
    // The file is still refused at this point, so a filled password shows that the variable takes
    // precedence.
    qputenv("UPDATE_PASSWORD", "from-env");
    EXPECT_EQ(UpdateAccount::fromEnvironment().password, QStringLiteral("from-env"));
    // The environment belongs to the whole process and would otherwise reach tests that run later.
    qunsetenv("UPDATE_PASSWORD");
    qunsetenv("UPDATE_PASSWORD_FILE");
}

TEST_F(DownloadToolTest, verifyDir_createsOneLevelAndLeavesWhatExists)
{
    ASSERT_TRUE(folder.write(QStringLiteral("plain"), "x"));
    DownloadTool::Verify_Dir(folder.file(QStringLiteral("plain")));
    EXPECT_EQ(folder.read(QStringLiteral("plain")), "x");
    // The parent "a" does not exist, so nothing is created, not even the parent.
    DownloadTool::Verify_Dir(folder.file(QStringLiteral("a/b")));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("a"))));
    DownloadTool::Verify_Dir(folder.file(QStringLiteral("Download")));
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("Download"))).isDir());
}
} // namespace
