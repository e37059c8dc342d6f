/*
 * Drives batches of INI writes and checks which bytes are on disk while a batch is open and after
 * it ends. The tests open an IniTransaction on a control and then write through that control's
 * ordinary setters, so the writing code never names the batch. The interval passed as third
 * argument sets when the file is replaced: with 1000000 the tests expect it untouched until the
 * end, with 0 they expect each write in it at once.
 */
#include "IniFixture.h"

#include "platform/ini/IniTransaction.h"

namespace {

using IniTransactionTest = IniFixture;

// ValidUsers sits between two other sections and ends in a blank line, so new keys must go into
// the middle of the file, above that blank line.
const QByteArray Before =
    "[Quorvane]\r\nCallSign=W1AW\r\n[ValidUsers]\r\nOLD=Validated thru QRZ\r\n\r\n[Other]\r\nx=1\r\n";

TEST_F(IniTransactionTest, writesAreReadAtOnce_fileIsReplacedAtTheEnd_asSingleWritesWouldLeaveIt)
{
    TempFolder single;
    ASSERT_TRUE(folder.write(QStringLiteral("Users.INI"), Before));
    ASSERT_TRUE(single.write(QStringLiteral("Users.INI"), Before));
    IniControl singleIni;
    {
        // The batch, the writes and the reads each spell the name in another case, and all must
        // reach Users.INI.
        IniTransaction batch(ini, folder.file(QStringLiteral("USERS.ini")), 1000000);
        ASSERT_TRUE(batch.active());
        for (int i = 0; i < 50; ++i) {
            const QString key = QStringLiteral("K%1").arg(i);
            ASSERT_TRUE(
                write(QStringLiteral("users.INI"), QStringLiteral("ValidUsers"), key, QString::number(i)));
            // The file still holds the old bytes here, so this value can only come from the batch.
            EXPECT_EQ(read(QStringLiteral("Users.INI"), QStringLiteral("validusers"), key),
                      QString::number(i));
            singleIni.setIniFile(single.file(QStringLiteral("Users.INI")));
            singleIni.setIniSection(QStringLiteral("ValidUsers"));
            singleIni.setIniKey(key);
            ASSERT_TRUE(singleIni.setIniValue(QString::number(i)));
        }
        ASSERT_TRUE(write(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), QStringLiteral("old"),
                          QStringLiteral("REPLACED")));
        // File and section are still those of the loop's last pass; only the key changes.
        singleIni.setIniKey(QStringLiteral("OLD"));
        ASSERT_TRUE(singleIni.setIniValue(QStringLiteral("REPLACED")));
        EXPECT_EQ(folder.read(QStringLiteral("Users.INI")), Before) << "nothing written before the end";
        // Other files go the usual way meanwhile.
        ASSERT_TRUE(write(QStringLiteral("Log.INI"), QStringLiteral("Log Entries"), QStringLiteral("a"),
                          QStringLiteral("b")));
        EXPECT_EQ(folder.read(QStringLiteral("Log.INI")), "[Log Entries]\r\na=b\r\n");
    }
    // No commit() was called: the end of the scope alone had to write the batch out.
    EXPECT_EQ(folder.read(QStringLiteral("Users.INI")), single.read(QStringLiteral("Users.INI")));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Log.INI"), QStringLiteral("Users.INI")}))
        << "no temporary file left";
    // After the batch, writes reach the file at once again.
    ASSERT_TRUE(write(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), QStringLiteral("LATE"),
                      QStringLiteral("1")));
    EXPECT_TRUE(folder.read(QStringLiteral("Users.INI")).contains("LATE=1\r\n"));
}

TEST_F(IniTransactionTest, dueInterval_replacesTheFileOnTheWay)
{
    IniTransaction batch(ini, folder.file(QStringLiteral("Users.INI")), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(write(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"),
                          QStringLiteral("K%1").arg(i), QStringLiteral("v")));
        EXPECT_TRUE(
            folder.read(QStringLiteral("Users.INI")).endsWith(QStringLiteral("K%1=v\r\n").arg(i).toLatin1()));
    }
    EXPECT_TRUE(batch.commit());
}

TEST_F(IniTransactionTest, layoutRulesStillHold_andOnlyOneBatchIsOpen)
{
    ASSERT_TRUE(folder.write(QStringLiteral("Users.INI"), Before));
    IniTransaction batch(ini, folder.file(QStringLiteral("Users.INI")), 1000000);
    // The control already has an open batch, so a second one stays inactive even for another file.
    IniTransaction second(ini, folder.file(QStringLiteral("Log.INI")));
    EXPECT_FALSE(second.active());
    // A\rB would break into two lines, and A=B would read back as key A with the value B=v.
    for (const QString& key :
         {QStringLiteral("[K"), QStringLiteral("A\rB"), QStringLiteral("A=B"), QString()}) {
        EXPECT_FALSE(
            write(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), key, QStringLiteral("v")));
        EXPECT_FALSE(ini.lastWriteError().isEmpty());
    }
    EXPECT_FALSE(write(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), QStringLiteral("K"),
                       QStringLiteral("a\nb")));
    EXPECT_TRUE(batch.commit());
    EXPECT_EQ(folder.read(QStringLiteral("Users.INI")), Before)
        << "nothing refused was kept, nothing else changed";
}

TEST_F(IniTransactionTest, controlDestroyedFirst_commitsTheBatch)
{
    auto control = std::make_unique<IniControl>();
    IniTransaction batch(*control, folder.file(QStringLiteral("Users.INI")), 1000000);
    control->setIniFile(folder.file(QStringLiteral("Users.INI")));
    control->setIniSection(QStringLiteral("ValidUsers"));
    control->setIniKey(QStringLiteral("K"));
    ASSERT_TRUE(control->setIniValue(QStringLiteral("v")));
    control.reset();
    // The batch outlives its control here, so it must have let go of it before its own destructor
    // runs at the end of the test.
    EXPECT_FALSE(batch.active());
    EXPECT_EQ(folder.read(QStringLiteral("Users.INI")), "[ValidUsers]\r\nK=v\r\n");
}

} // namespace
