#include "platform/ini/IniControl.h"
#include "shell/Settings.h"
#include "support/FakeClock.h"
#include "support/ProcessStatus.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

ino_t inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class LogAppendTest : public ::testing::Test {
protected:
    TempFolder folder;
    IniControl ini;
    FakeClock clock; // 19/12/1996 15:04:05
    Settings settings{folder.path(), ini, clock};
};

// A log entry adds its own line to the log and nothing more: the file is the same
// file, every earlier byte stays, and the bytes written are about the entry's.
TEST_F(LogAppendTest, anEntryCostsTheEntryNotTheFile)
{
    QByteArray log = "[Log Entries]\r\n";
    for (int i = 0; log.size() < 1024 * 1024; ++i)
        log += "01/01/96 01:00:00 AM #" + QByteArray::number(i) + "=Action:CALLSIGN: K1ABC User:K1ABC\r\n";
    ASSERT_TRUE(folder.write(QStringLiteral("Log.INI"), log));
    const QString path = folder.file(QStringLiteral("Log.INI"));
    const ino_t before = inodeOf(path);

    const int entries = 50;
    const qint64 start = bytesWritten(QCoreApplication::applicationPid());
    for (int i = 0; i < entries; ++i)
        settings.Log_Action(QStringLiteral("CALLSIGN: W1AW"), QStringLiteral("W1AW"));
    const qint64 written = bytesWritten(QCoreApplication::applicationPid()) - start;

    const QByteArray after = folder.read(QStringLiteral("Log.INI"));
    EXPECT_EQ(inodeOf(path), before);
    ASSERT_TRUE(after.startsWith(log));
    const QByteArray added = after.mid(log.size());
    EXPECT_TRUE(added.startsWith("19/12/96 03:04:05 PM=Action:CALLSIGN: W1AW User:W1AW\r\n"));
    EXPECT_TRUE(added.endsWith(" #50=Action:CALLSIGN: W1AW User:W1AW\r\n"));
    EXPECT_EQ(added.count("\r\n"), entries);
    if (start >= 0) {
        EXPECT_EQ(written, added.size()) << "bytes written for " << entries << " entries";
    }
}

// A crash in the middle of an entry cuts at most that entry short: the next entry
// starts on a line of its own and every earlier one stays as it was.
TEST_F(LogAppendTest, aTornLastEntryIsEndedBeforeTheNextOne)
{
    const QByteArray torn =
        "[Log Entries]\r\n01/01/96 01:00:00 AM=Action:System Startup\r\n01/01/96 01:00:01 AM=Act";
    ASSERT_TRUE(folder.write(QStringLiteral("Log.INI"), torn));
    settings.Log_Action(QStringLiteral("Disconnect"), QString());
    EXPECT_EQ(folder.read(QStringLiteral("Log.INI")),
              torn + "\r\n19/12/96 03:04:05 PM=Action:Disconnect\r\n");
    EXPECT_EQ(settings.Read_INI(QStringLiteral("Log.INI"), QStringLiteral("Log Entries"),
                                QStringLiteral("01/01/96 01:00:00 AM"), QString()),
              QStringLiteral("Action:System Startup"));
}

// With "Users.INI" and "USERS.INI" side by side, every spelling the station uses
// meets "Users.INI", and the error log says once that the other is ignored.
TEST_F(LogAppendTest, theStationsSpellingIsUsedAndTheOtherIsLoggedOnce)
{
    ASSERT_TRUE(folder.write(QStringLiteral("Users.INI"), "[ValidUsers]\r\nW1AW=Validated thru QRZ\r\n"));
    ASSERT_TRUE(folder.write(QStringLiteral("USERS.INI"), "[ValidUsers]\r\nK1ABC=Validated thru QRZ\r\n"));
    for (const char* spelling : {"Users.INI", "USERS.INI", "users.ini"}) {
        const QString file = QString::fromLatin1(spelling);
        EXPECT_EQ(settings.path(file), folder.file(QStringLiteral("Users.INI")));
        EXPECT_EQ(settings.Read_INI(file, QStringLiteral("ValidUsers"), QStringLiteral("W1AW"),
                                    QStringLiteral("NOTFOUND")),
                  QStringLiteral("Validated thru QRZ"))
            << spelling;
        EXPECT_EQ(settings.Read_INI(file, QStringLiteral("ValidUsers"), QStringLiteral("K1ABC"),
                                    QStringLiteral("NOTFOUND")),
                  QStringLiteral("NOTFOUND"))
            << spelling;
    }
    ASSERT_TRUE(settings.Write_INI(QStringLiteral("USERS.INI"), QStringLiteral("ValidUsers"),
                                   QStringLiteral("N0NEW"), QStringLiteral("Validated thru MANUAL")));
    EXPECT_EQ(folder.read(QStringLiteral("Users.INI")),
              QByteArray("[ValidUsers]\r\nW1AW=Validated thru QRZ\r\nN0NEW=Validated thru MANUAL\r\n"));
    EXPECT_EQ(folder.read(QStringLiteral("USERS.INI")),
              QByteArray("[ValidUsers]\r\nK1ABC=Validated thru QRZ\r\n"));
    EXPECT_EQ(
        folder.read(QStringLiteral("Error.INI")),
        QByteArray("[Error Entries]\r\n19/12/96 03:04:05 PM=Two spellings of one file: Users.INI is used, "
                   "USERS.INI is ignored Module:INI\r\n"));
    EXPECT_EQ(Settings::Station_Spelling(QStringLiteral("RADIO.INI")), QStringLiteral("Radio.INI"));
    EXPECT_EQ(Settings::Station_Spelling(QStringLiteral("quorvane.lst")), QStringLiteral("quorvane.lst"));
}

} // namespace
