/*
 * Ends the station from inside a running FTP download or mail session and checks that the session
 * is closed and no partial file stays. Each test starts a local Python server, replaces endProgram
 * with a callback that records the state at that moment, and hooks onPass to call End_Program once
 * the transfer is under way. The button click comes last, because the passes that trigger the end
 * run within it.
 */
#include "FaultFixture.h"

#include "support/PythonServer.h"

#include <QScopeGuard>

namespace {

// The program ends (Exit, a signal) while a transfer of the services runs. The real
// program leaves at once after the unload steps, so what they leave behind is looked
// at from inside the end itself.
struct EndDuringTransfer : FaultFixture {
    // Includes hidden entries, since the download's temporary file has a name starting with a dot.
    QStringList downloadFolder() const
    {
        return QDir(folder.file(QStringLiteral("Download")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(EndDuringTransfer, aRunningDownloadIsEndedAndItsTemporaryFileRemoved)
{
    TempFolder remote;
    ASSERT_TRUE(remote.write(QStringLiteral("quorvn32.zip"), QByteArray(400000, 'z')));
    PythonServer server(QStringLiteral("ftp_server.py"),
                        {remote.path(), QStringLiteral("station"), QStringLiteral("pw"),
                         QStringLiteral("--throttle"), QStringLiteral("20000")});
    ASSERT_NE(server.port(), 0);
    qputenv("UPDATE_HOST", QByteArray("127.0.0.1:") + QByteArray::number(server.port()));
    qputenv("UPDATE_USER", "station");
    qputenv("UPDATE_PASSWORD", "pw");
    // The variables belong to the whole process, so they are cleared however the test is left, or
    // later tests would see this server.
    const auto unset = qScopeGuard([] {
        for (const char* name : {"UPDATE_HOST", "UPDATE_USER", "UPDATE_PASSWORD"})
            qunsetenv(name);
    });

    bool sawPart = false;
    QStringList leftAtEnd;
    bool loadedAtEnd = true;
    station->endProgram = [&] {
        ++ended;
        // Sampled here because the interrupted click still returns in the test, and a clean-up on
        // that way back would hide a leftover.
        leftAtEnd = downloadFolder();
        loadedAtEnd = station->download.FTP.WinsockLoaded();
    };
    events.onPass([&](long) {
        // Waits for the first visible progress, and ends the program only once even if further
        // passes come during the unload.
        if (ended || station->download.Prg.value() == 0)
            return;
        // Must be read before End_Program, which removes the file.
        sawPart = !downloadFolder().filter(QStringLiteral(".part")).isEmpty();
        station->End_Program();
    });
    station->download.FTP_Bn[1].click();

    EXPECT_TRUE(sawPart) << "the end came while the temporary file was being written";
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(leftAtEnd.isEmpty()) << leftAtEnd.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(loadedAtEnd);
    EXPECT_FALSE(station->download.FTP_Busy);
    EXPECT_EQ(station->download.Prg.value(), 0);
    EXPECT_FALSE(shown(QStringLiteral("SYS:Download Complete - ") +
                       folder.file(QStringLiteral("Download/quorvn32.zip"))));
}

TEST_F(EndDuringTransfer, aMailBeingSentHasItsSessionClosed)
{
    PythonServer server(QStringLiteral("smtp_server.py"));
    ASSERT_NE(server.port(), 0);
    station->mailer.EM[4].setText(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    bool loadedAtEnd = true;
    station->endProgram = [&] {
        ++ended;
        loadedAtEnd = station->mailer.EMAIL.WinsockLoaded();
    };
    // A loaded Winsock marks the session as open, the earliest point at which there is something
    // to close.
    events.onPass([&](long) {
        if (!ended && station->mailer.EMAIL.WinsockLoaded())
            station->End_Program();
    });
    station->mailer.MailBn.click();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(loadedAtEnd);
    EXPECT_TRUE(server.lines().isEmpty()) << "no mail went out after the end";
}

} // namespace
