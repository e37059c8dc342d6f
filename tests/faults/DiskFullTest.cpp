/*
 * Puts a size cap on written files so that station writes to the users list or the error log fail,
 * then lifts it and checks what survived. Each test seeds a users list longer than the cap, calls
 * listCaller inside a FileSizeLimit scope and compares the files afterwards. The tests differ in
 * whether the error log still fits under the cap or is refused as well.
 */
#include "FaultFixture.h"
#include "support/FileSizeLimit.h"

namespace {

QByteArray usersList(int n)
{
    QByteArray users = "[ValidUsers]\r\n";
    for (int i = 0; i < n; ++i)
        users += "K" + QByteArray::number(i) + "ABC=Validated thru QRZ\r\n";
    return users;
}

struct DiskFull : FaultFixture {
    bool listCaller()
    {
        return station->settings.Write_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"),
                                           QStringLiteral("W9NEW"), QStringLiteral("Listed"));
    }
    QByteArray errors() const { return folder.read(QStringLiteral("Error.INI")); }
};

TEST_F(DiskFull, aWriteThatCannotGoToDiskLeavesTheOldFileWholeAndIsLogged)
{
    // 2000 entries of 26 to 29 bytes make about 57 KB, so a rewritten list cannot fit under 16
    // KiB.
    const QByteArray old = usersList(2000);
    ASSERT_TRUE(folder.write(QStringLiteral("Users.INI"), old));
    {
        FileSizeLimit full(16 * 1024);
        ASSERT_TRUE(full.ok());
        EXPECT_FALSE(listCaller());
        EXPECT_FALSE(station->settings.Last_Write_Error().isEmpty());
    }
    EXPECT_EQ(folder.read(QStringLiteral("Users.INI")), old);
    // Hidden names are listed too, so a dot-file left beside Users.INI would raise the count above
    // 1.
    EXPECT_EQ(
        QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("Users")).size(), 1)
        << "no temporary file is left behind";
    EXPECT_EQ(errors().count("Module:Write_INI"), 1) << errors().toStdString();
    // With room again the same write goes through.
    EXPECT_TRUE(listCaller());
    EXPECT_EQ(listed(QStringLiteral("W9NEW")), QStringLiteral("Listed"));
}

TEST_F(DiskFull, anErrorThatCannotBeLoggedEitherIsLoggedOnceThereIsRoomAgain)
{
    const QByteArray old = usersList(2000);
    ASSERT_TRUE(folder.write(QStringLiteral("Users.INI"), old));
    QByteArray pastErrors = "[Error Entries]\r\n";
    // The number after # keeps the keys distinct while the seconds stay within 10 to 59: i = 53
    // gives 01:00:13 AM #53.
    for (int i = 0; pastErrors.size() < 20 * 1024; ++i)
        pastErrors += "01/01/97 01:00:" + QByteArray::number(10 + i % 50) + " AM #" + QByteArray::number(i) +
                      "=Old entry Module:Test\r\n";
    ASSERT_TRUE(folder.write(QStringLiteral("Error.INI"), pastErrors));
    {
        FileSizeLimit full(16 * 1024);
        ASSERT_TRUE(full.ok());
        EXPECT_FALSE(listCaller());
        EXPECT_FALSE(listCaller());
    }
    EXPECT_EQ(folder.read(QStringLiteral("Users.INI")), old);
    EXPECT_EQ(errors(), pastErrors);

    // The next write that goes through brings the lost entries in, once each.
    station->settings.Log_Action(QStringLiteral("Room Again"), QString());
    EXPECT_TRUE(log().contains("=Action:Room Again\r\n"));
    const QByteArray after = errors();
    EXPECT_TRUE(after.startsWith(pastErrors));
    // One entry for each of the two refused listCaller calls.
    EXPECT_EQ(after.count("Module:Write_INI"), 2) << after.mid(pastErrors.size()).toStdString();
    station->settings.Log_Action(QStringLiteral("Later"), QString());
    EXPECT_EQ(errors().count("Module:Write_INI"), 2);
}

} // namespace
