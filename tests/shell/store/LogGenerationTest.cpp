#include "platform/ini/IniControl.h"
#include "platform/ini/ProfileText.h"
#include "shell/Settings.h"
#include "support/FakeClock.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// A log that passes its size is moved aside as one older generation and goes on in a
// fresh file; a small size keeps the cases quick.
class LogGeneration : public ::testing::Test {
protected:
    static constexpr qint64 Size = 300;

    QStringList entries(const QString& file) const
    {
        QStringList lines =
            QString::fromUtf8(folder.read(file)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            lines.removeFirst(); // the section line
        return lines;
    }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
    void logActions(int from, int to)
    {
        for (int i = from; i < to; ++i) {
            settings.Log_Action(QStringLiteral("Answer"), QStringLiteral("K%1ABC").arg(i));
            clock.advanceSeconds(1);
        }
    }

    TempFolder folder;
    IniControl ini;
    FakeClock clock;
    Settings settings{folder.path(), ini, clock, Size};
};

TEST(OlderLog, isNamedWithOneBeforeTheExtension)
{
    EXPECT_EQ(Settings::Older_Log(QStringLiteral("Log.INI")), QStringLiteral("Log.1.INI"));
    EXPECT_EQ(Settings::Older_Log(QStringLiteral("Error.INI")), QStringLiteral("Error.1.INI"));
    EXPECT_EQ(Settings::Older_Log(QStringLiteral("Log")), QStringLiteral("Log.1"));
}

TEST_F(LogGeneration, everyEntryStaysInTheFileOrItsOlderGeneration)
{
    logActions(0, 40);

    // Each generation moved aside passed the size; the current file is below it.
    EXPECT_GE(folder.read(QStringLiteral("Log.1.INI")).size(), Size);
    EXPECT_LT(folder.read(QStringLiteral("Log.INI")).size(), Size + 100);
    EXPECT_TRUE(folder.read(QStringLiteral("Log.INI")).startsWith("[Log Entries]\r\n"));
    EXPECT_TRUE(folder.read(QStringLiteral("Log.1.INI")).startsWith("[Log Entries]\r\n"));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("Log.1.INI"), QStringLiteral("Log.INI")}));

    // The newest entries, in order, with nothing missing at the seam.
    const QStringList kept = entries(QStringLiteral("Log.1.INI")) + entries(QStringLiteral("Log.INI"));
    ASSERT_GE(kept.size(), 4);
    const int first = 40 - int(kept.size());
    for (int i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(kept[i].endsWith(QStringLiteral("=Action:Answer User:K%1ABC").arg(first + i)))
            << kept[i].toStdString();

    // Read through the store as well.
    ini.setIniFile(folder.file(QStringLiteral("Log.1.INI")));
    ini.setIniSection(QStringLiteral("Log Entries"));
    ini.setIniKey(kept.first().section(QLatin1Char('='), 0, 0));
    EXPECT_EQ(ini.IniValue(), kept.first().section(QLatin1Char('='), 1));
}

TEST_F(LogGeneration, sameSecondEntriesKeepDistinctKeysAcrossTheSeam)
{
    // One second: the entries after the move go on from the suffix before it, so the
    // two generations never hold the same key.
    for (int i = 0; i < 12; ++i)
        settings.Log_Error(QStringLiteral("failure %1").arg(i), QStringLiteral("Answer_IPhone"));
    const QStringList kept = entries(QStringLiteral("Error.1.INI")) + entries(QStringLiteral("Error.INI"));
    ASSERT_FALSE(entries(QStringLiteral("Error.1.INI")).isEmpty());
    QSet<QString> keys;
    for (const QString& line : kept)
        keys.insert(line.section(QLatin1Char('='), 0, 0));
    EXPECT_EQ(keys.size(), kept.size());
    EXPECT_TRUE(kept.last().endsWith(QStringLiteral("failure 11 Module:Answer_IPhone")));
}

TEST_F(LogGeneration, replacesTheOlderGenerationOfAnySpelling)
{
    ASSERT_TRUE(folder.write(QStringLiteral("LOG.1.INI"), "[Log Entries]\r\nold=Action:gone\r\n"));
    ASSERT_TRUE(
        folder.write(QStringLiteral("log.ini"), "[Log Entries]\r\n" + QByteArray(Size, 'x') + "=\r\n"));
    settings.Log_Action(QStringLiteral("System Startup"), QString());

    // The fresh file takes the store's spelling.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("LOG.1.INI"), QStringLiteral("Log.INI")}));
    EXPECT_TRUE(folder.read(QStringLiteral("LOG.1.INI")).contains(QByteArray(Size, 'x')));
    EXPECT_EQ(entries(QStringLiteral("Log.INI")),
              QStringList{QStringLiteral("19/12/96 03:04:05 PM=Action:System Startup")});
}

TEST(LogGenerationSize, aLogPastTheStoresCapLogsAgain)
{
    // A log that grew past what the store reads (left by an older version) is moved
    // aside as it is, and the station logs again.
    TempFolder folder;
    IniControl ini;
    FakeClock clock;
    Settings settings{folder.path(), ini, clock};
    static_assert(Settings::LogGenerationBytes * 4 <= ProfileText::MaxFileBytes);
    const QByteArray huge = "[Log Entries]\r\n" + QByteArray(ProfileText::MaxFileBytes, 'x') + "=\r\n";
    ASSERT_TRUE(folder.write(QStringLiteral("Log.INI"), huge));

    settings.Log_Action(QStringLiteral("System Startup"), QString());
    EXPECT_EQ(folder.read(QStringLiteral("Log.INI")),
              "[Log Entries]\r\n19/12/96 03:04:05 PM=Action:System Startup\r\n");
    EXPECT_EQ(folder.read(QStringLiteral("Log.1.INI")).size(), huge.size());

    // Below the size, the file is written on.
    clock.advanceSeconds(1);
    settings.Log_Action(QStringLiteral("System Shutdown"), QString());
    EXPECT_EQ(folder.read(QStringLiteral("Log.1.INI")).size(), huge.size());
    EXPECT_TRUE(folder.read(QStringLiteral("Log.INI")).endsWith("PM=Action:System Shutdown\r\n"));
}

} // namespace
