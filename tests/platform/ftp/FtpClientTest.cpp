/*
 * Drives FtpClient through loopback sessions with a Python FTP server and checks files, signals
 * and return values. Properties are set first and setAction then starts the work; its result
 * covers what is settled within the call, while a download goes on afterwards and finishes with
 * EndTransfer or Error. The fixture collects these signals with the command trail and the byte
 * counts, and the tests wait for downloading() to turn false before they judge a transfer. The
 * server serves the remote folder and results land in the local one, so a leftover file shows in
 * the local listing.
 */
#include "platform/ftp/FtpClient.h"
#include "support/CountingEventPass.h"
#include "support/PythonServer.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {
const QString User = QStringLiteral("station");
const QString Password = QStringLiteral("s3cret-pw");

struct FtpClientTest : ::testing::Test {
    TempFolder remote;
    TempFolder local;
    CountingEventPass events;
    // Members are built in the order of declaration, so events must stay above ftp, which receives
    // it.
    FtpClient ftp{events, 20};
    QStringList trail;
    QList<qint64> transfers;
    int ended = 0;
    QStringList errors;

    void SetUp() override
    {
        // An entry is the direction, a blank and the text: "0 USER station" for a command sent, "1
        // 150 Opening ..." for a reply received.
        QObject::connect(&ftp, &FtpClient::PITrail, [this](int dir, const QString& m) {
            trail << QString::number(dir) + QLatin1Char(' ') + m;
        });
        QObject::connect(&ftp, &FtpClient::Transfer, [this](qint64 n, const QString&) { transfers << n; });
        QObject::connect(&ftp, &FtpClient::EndTransfer, [this] { ++ended; });
        QObject::connect(&ftp, &FtpClient::Error, [this](int, const QString& d) { errors << d; });
    }

    // Sets every property again, so it also works after a failed attempt or a changed host. A
    // wrong password or a closed port shows directly in the result.
    bool logon(quint16 port, const QString& password = Password)
    {
        ftp.setWinsockLoaded(true);
        ftp.setRemoteHost(QStringLiteral("127.0.0.1:%1").arg(port));
        ftp.setUser(User);
        ftp.setPassword(password);
        return ftp.setAction(FtpClient::Logon);
    }
    // True means that the download has ended, not that it succeeded; the caller tells the two
    // apart by ended and errors. False means that the action was refused or that 30 seconds were
    // not enough.
    bool download(const QString& remoteFile, const QString& localFile)
    {
        ftp.setRemoteFile(remoteFile);
        ftp.setLocalFile(local.file(localFile));
        if (!ftp.setAction(FtpClient::Download))
            return false;
        return waitFor([&] { return !ftp.downloading(); }, 30000);
    }
    // Hidden files are listed too, so a temporary file whose name begins with a dot would be
    // noticed.
    QStringList localNames() const { return QDir(local.path()).entryList(QDir::Files | QDir::Hidden); }
    static QByteArray randomBytes(int n)
    {
        QByteArray b(n, '\0');
        for (char& c : b)
            c = char(QRandomGenerator::global()->bounded(256));
        return b;
    }
};

TEST_F(FtpClientTest, logonDownloadLogoff_fileArrivesByteForByte_withTrailAndByteCounts)
{
    // Random bytes cover the whole range from 0 to 255, and the tail adds line ends in several
    // forms and a 0x1A byte. A transfer in text mode would change some of these.
    const QByteArray content = randomBytes(200000) + "\r\n\n\r\x1a";
    ASSERT_TRUE(remote.write(QStringLiteral("quorvn32.zip"), content));
    PythonServer server(QStringLiteral("ftp_server.py"), {remote.path(), User, Password});
    ASSERT_NE(server.port(), 0);

    ASSERT_TRUE(logon(server.port())) << ftp.error().toStdString();
    ASSERT_TRUE(download(QStringLiteral("quorvn32.zip"), QStringLiteral("got.zip")));
    EXPECT_EQ(ended, 1) << trail.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(local.read(QStringLiteral("got.zip")), content);
    EXPECT_EQ(localNames(), QStringList{QStringLiteral("got.zip")}) << "no temporary file left";
    ASSERT_FALSE(transfers.isEmpty());
    // The counts are running totals, not sizes of pieces: the last one must be 200005, which is
    // 200000 random bytes plus the tail of 5, and none may be lower than the one before.
    EXPECT_EQ(transfers.last(), content.size());
    EXPECT_TRUE(std::is_sorted(transfers.begin(), transfers.end()));
    EXPECT_TRUE(trail.contains(QStringLiteral("0 USER station")));
    // The mask has eight characters and the password nine, so the trail does not give away the
    // length either.
    EXPECT_TRUE(trail.contains(QStringLiteral("0 PASS ********")));
    EXPECT_FALSE(trail.join(QLatin1Char('\n')).contains(Password)) << "the password is never in the trail";
    EXPECT_TRUE(trail.contains(
        QStringLiteral("1 150 Opening BINARY mode data connection (%1 bytes).").arg(content.size())))
        << trail.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(trail.filter(QStringLiteral("0 USER")).size(), 1) << "one logon serves the download";

    // A second file in the same session, then the logoff says goodbye.
    ASSERT_TRUE(remote.write(QStringLiteral("empty.lst"), QByteArray()));
    // A file without any content must still be created and end normally; ended counts on from the
    // first download.
    ASSERT_TRUE(download(QStringLiteral("empty.lst"), QStringLiteral("empty.lst")));
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(local.exists(QStringLiteral("empty.lst")));
    EXPECT_TRUE(ftp.setAction(FtpClient::Logoff));
    EXPECT_TRUE(trail.contains(QStringLiteral("0 QUIT")));
    EXPECT_GT(events.count(), 0);
}

TEST_F(FtpClientTest, failures_areAFailedAssignmentOrAnErrorEvent_andLeaveNoFile)
{
    PythonServer server(QStringLiteral("ftp_server.py"), {remote.path(), User, Password});
    ASSERT_NE(server.port(), 0);

    EXPECT_FALSE(logon(server.port(), QStringLiteral("wrong")));
    EXPECT_FALSE(ftp.error().isEmpty());
    // The server listens on another port, so here the connection itself fails, not the password.
    EXPECT_FALSE(logon(1));
    EXPECT_FALSE(ftp.error().isEmpty());
    ftp.setRemoteHost(QStringLiteral("host/path@x"));
    EXPECT_FALSE(ftp.setAction(FtpClient::Logon));

    ASSERT_TRUE(logon(server.port()));
    // A local folder that does not exist: the assignment fails.
    ftp.setRemoteFile(QStringLiteral("missing.zip"));
    // The failure is found before any transfer starts and raises no Error event, which is why
    // exactly one error is expected after the missing remote file below.
    ftp.setLocalFile(local.file(QStringLiteral("no/such/folder/x.zip")));
    EXPECT_FALSE(ftp.setAction(FtpClient::Download));
    // A missing remote file: the error event.
    ASSERT_TRUE(download(QStringLiteral("missing.zip"), QStringLiteral("x.zip")));
    EXPECT_EQ(ended, 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(localNames().isEmpty());
    EXPECT_TRUE(ftp.setAction(FtpClient::Logoff));
}

TEST_F(FtpClientTest, transferCutInTheMiddle_leavesTheOldFileInPlace)
{
    ASSERT_TRUE(remote.write(QStringLiteral("quorvn32.exe"), randomBytes(400000)));
    ASSERT_TRUE(local.write(QStringLiteral("quorvn32.exe"), "the old program"));
    PythonServer server(
        QStringLiteral("ftp_server.py"),
        {remote.path(), User, Password, QStringLiteral("--throttle"), QStringLiteral("100000")});
    ASSERT_NE(server.port(), 0);
    ASSERT_TRUE(logon(server.port()));
    // The steps of download() are written out because that helper waits for the end, and the
    // server has to be killed before then.
    ftp.setRemoteFile(QStringLiteral("quorvn32.exe"));
    ftp.setLocalFile(local.file(QStringLiteral("quorvn32.exe")));
    ASSERT_TRUE(ftp.setAction(FtpClient::Download));
    // Waits for the first data, so that the cut falls inside the file and not before it.
    ASSERT_TRUE(waitFor([&] { return !transfers.isEmpty() && transfers.last() > 0; }));
    server.kill();
    ASSERT_TRUE(waitFor([&] { return !ftp.downloading(); }, 30000));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(errors.size(), 1);
    // The received part must never be written over the old file, and the listing below shows that
    // nothing of it stays behind under another name.
    EXPECT_EQ(local.read(QStringLiteral("quorvn32.exe")), "the old program");
    EXPECT_EQ(localNames(), QStringList{QStringLiteral("quorvn32.exe")});
    ftp.setWinsockLoaded(false);
}
} // namespace
