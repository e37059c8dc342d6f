/*
 * Checks Settings as a store of INI files in a temporary folder, and as the writer of two logs,
 * Log.INI for actions and Error.INI for errors. The tests go in through Read_INI, Write_INI,
 * Log_Action and Log_Error, and mostly look at the resulting files themselves. The two halves meet
 * where Write_INI refuses a value, because the refusal becomes an entry in Error.INI. The clock
 * stands still until a test advances it, which makes the entry keys predictable and lets several
 * entries fall into one second.
 */
#include "shell/Settings.h"
#include "platform/ini/IniControl.h"
#include "support/FakeClock.h"
#include "support/TempFolder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The folder, ini and clock must stay declared above settings, which is constructed from them.
class SettingsTest : public ::testing::Test {
protected:
    // The default "x" differs from the values expected by callers that leave it out, so a failed
    // lookup shows up as a mismatch.
    QString read(const QString& file, const QString& section, const QString& key,
                 const QString& def = QStringLiteral("x"))
    {
        return settings.Read_INI(file, section, key, def);
    }
    QStringList lines(const QString& file) const
    {
        // Empty parts are dropped, so a stray blank line goes unnoticed here; tests that care
        // about every byte use folder.read(). A lone \r or \n does not split and stays visible
        // inside its line.
        return QString::fromUtf8(folder.read(file)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    TempFolder folder;
    IniControl ini;
    FakeClock clock; // 19/12/1996 15:04:05
    Settings settings{folder.path(), ini, clock};
};

TEST_F(SettingsTest, readsWhatWasWrittenWithDefaultsForMissingAndEmpty)
{
    EXPECT_EQ(settings.path(QStringLiteral("Users.INI")), folder.path() + QStringLiteral("/Users.INI"));
    EXPECT_EQ(read(QStringLiteral("Quorvane.INI"), QStringLiteral("Quorvane"), QStringLiteral("CallSign"),
                   QStringLiteral("UNKNOWN")),
              QStringLiteral("UNKNOWN")); // no file yet
    // The leading blank is kept in the file, as "Attended= 1", but reading gives "1".
    settings.Write_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("Quorvane"), QStringLiteral("Attended"),
                       QStringLiteral(" 1"));
    // An empty value is stored as "CallSign=", yet reads back as the caller's default, just like a
    // missing key.
    settings.Write_INI(QStringLiteral("Quorvane.INI"), QStringLiteral("Quorvane"), QStringLiteral("CallSign"),
                       QStringLiteral(""));
    settings.Write_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), QStringLiteral("W1AW"),
                       QStringLiteral("Validated thru QRZ"));

    EXPECT_EQ(read(QStringLiteral("Quorvane.INI"), QStringLiteral("Quorvane"), QStringLiteral("Attended")),
              QStringLiteral("1"));
    EXPECT_EQ(read(QStringLiteral("Quorvane.INI"), QStringLiteral("Quorvane"), QStringLiteral("CallSign"),
                   QStringLiteral("UNKNOWN")),
              QStringLiteral("UNKNOWN"));
    EXPECT_EQ(read(QStringLiteral("Quorvane.INI"), QStringLiteral("Mode"), QStringLiteral("Receiver"),
                   QStringLiteral("NOTFOUND")),
              QStringLiteral("NOTFOUND"));
    // File, section and key are all spelled in another case than when written, and still find the
    // value.
    EXPECT_EQ(read(QStringLiteral("USERS.INI"), QStringLiteral("validusers"), QStringLiteral("w1aw")),
              QStringLiteral("Validated thru QRZ"));
    EXPECT_EQ(folder.read(QStringLiteral("Quorvane.INI")),
              QByteArray("[Quorvane]\r\nAttended= 1\r\nCallSign=\r\n"));
    // Hidden files are listed too, so this also shows that no temporary file stays behind and that
    // no Error.INI was started.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("Quorvane.INI"), QStringLiteral("Users.INI")}));
}

// One call to a log and the text expected after the "=" of its entry. The name becomes part of the
// test's name.
struct LogCase {
    const char* name;
    bool action; // Log_Action, else Log_Error
    const char* text;
    const char* who; // user or routine label
    const char* value;
};

// GoogleTest finds this through the namespace of LogCase; without it a failing case would be shown
// as the raw bytes of the struct.
void PrintTo(const LogCase& c, std::ostream* os)
{
    *os << c.name;
}

// Every case gets its own fixture and so an empty folder, which is why the expected key never
// carries a "#2".
class LogValue : public SettingsTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(LogValue, isStoredExactly)
{
    const LogCase& c = GetParam();
    if (c.action)
        settings.Log_Action(QString::fromUtf8(c.text), QString::fromUtf8(c.who));
    else
        settings.Log_Error(QString::fromUtf8(c.text), QString::fromUtf8(c.who));
    const QString file = c.action ? QStringLiteral("Log.INI") : QStringLiteral("Error.INI");
    const QString section = c.action ? QStringLiteral("[Log Entries]") : QStringLiteral("[Error Entries]");
    EXPECT_EQ(lines(file),
              (QStringList{section, QStringLiteral("19/12/96 03:04:05 PM=") + QString::fromUtf8(c.value)}));
}

// A user or module of blanks only adds no label, but one with text keeps its outer blanks. A \r\n
// pair turns into one blank, not two, and "[Evil]" must not reach the start of a line, where it
// would read as a section.
const LogCase logCases[] = {
    {"actionAlone", true, "System Startup", "", "Action:System Startup"},
    {"actionWithBlankUser", true, "System Shutdown", "   ", "Action:System Shutdown"},
    {"actionWithUser", true, "Validate QRZ", "K1ABC", "Action:Validate QRZ User:K1ABC"},
    {"userKeepsItsBlanks", true, "Answer", " K1ABC 127.0.0.2 ", "Action:Answer User: K1ABC 127.0.0.2 "},
    {"errorWithModule", false, "Device not present!", "MidiOut_Open",
     "Device not present! Module:MidiOut_Open"},
    {"errorWithoutModule", false, "Device not present!", "", "Device not present!"},
    {"errorWithBlankModule", false, "Device not present!", "  ", "Device not present!"},
    {"lineBreaksBecomeBlanks", false, "Host not found\r\nretry\rlater\nnow", "Answer_IPhone",
     "Host not found retry later now Module:Answer_IPhone"},
    {"userWithLineBreak", true, "Answer", "K1ABC\r\n[Evil]", "Action:Answer User:K1ABC [Evil]"},
    {"valueWithEquals", true, "Validate", "A=B", "Action:Validate User:A=B"},
};

// Test names must be unique and may hold only letters, digits and underscores, so the names in the
// table have to keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, LogValue, ::testing::ValuesIn(logCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogKey, isTwelveHourClockWithEnglishDesignator)
{
    // Day comes before month and the year has two digits. Hours 0 and 12 are both written as 12,
    // so 00:30:00 gives "12:30:00 AM" and 12:00:00 gives "12:00:00 PM", while 13 becomes "01" with
    // PM.
    const struct {
        QDateTime at;
        const char* key;
    } cases[] = {
        {QDateTime(QDate(1996, 12, 19), QTime(15, 4, 5)), "19/12/96 03:04:05 PM"},
        {QDateTime(QDate(1996, 12, 19), QTime(0, 30, 0)), "19/12/96 12:30:00 AM"},
        {QDateTime(QDate(1996, 12, 19), QTime(0, 0, 0)), "19/12/96 12:00:00 AM"},
        {QDateTime(QDate(1996, 12, 19), QTime(11, 59, 59)), "19/12/96 11:59:59 AM"},
        {QDateTime(QDate(1996, 12, 19), QTime(12, 0, 0)), "19/12/96 12:00:00 PM"},
        {QDateTime(QDate(1996, 12, 19), QTime(12, 59, 59)), "19/12/96 12:59:59 PM"},
        {QDateTime(QDate(1996, 12, 19), QTime(23, 59, 59)), "19/12/96 11:59:59 PM"},
        {QDateTime(QDate(2001, 1, 5), QTime(1, 2, 3)), "05/01/01 01:02:03 AM"},
        {QDateTime(QDate(2000, 2, 29), QTime(13, 0, 0)), "29/02/00 01:00:00 PM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Settings::Log_Key(c.at).toStdString(), c.key);
}

TEST_F(SettingsTest, entriesInTheSameSecondAllStay)
{
    settings.Log_Action(QStringLiteral("System Startup"), QString());
    settings.Log_Action(QStringLiteral("Answer"), QStringLiteral("K1ABC"));
    settings.Log_Action(QStringLiteral("Disconnect"), QStringLiteral("K1ABC"));
    clock.advanceSeconds(1);
    // With a new second the key is free again, so the entry goes without a suffix instead of as
    // "#4".
    settings.Log_Action(QStringLiteral("System Shutdown"), QString());
    EXPECT_EQ(lines(QStringLiteral("Log.INI")),
              (QStringList{QStringLiteral("[Log Entries]"),
                           QStringLiteral("19/12/96 03:04:05 PM=Action:System Startup"),
                           QStringLiteral("19/12/96 03:04:05 PM #2=Action:Answer User:K1ABC"),
                           QStringLiteral("19/12/96 03:04:05 PM #3=Action:Disconnect User:K1ABC"),
                           QStringLiteral("19/12/96 03:04:06 PM=Action:System Shutdown")}));

    // An entry with an empty value is an entry too: it is not replaced.
    settings.Log_Error(QString(), QString());
    // The entry before this one has an empty value, which Read_INI cannot tell from a missing key.
    // Whether a key is taken must therefore depend on the key being there, not on its value.
    settings.Log_Error(QStringLiteral("second"), QString());
    EXPECT_EQ(lines(QStringLiteral("Error.INI")),
              (QStringList{QStringLiteral("[Error Entries]"), QStringLiteral("19/12/96 03:04:06 PM="),
                           QStringLiteral("19/12/96 03:04:06 PM #2=second")}));
}

TEST_F(SettingsTest, refusedWriteIsLoggedOnceWithItsReason)
{
    ASSERT_TRUE(folder.write(QStringLiteral("Users.INI"), "[ValidUsers]\r\nW1AW=x\r\n"));
    // Stored as it is, the line "K1=AB=v" would read back as key K1 with value "AB=v".
    settings.Write_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), QStringLiteral("K1=AB"),
                       QStringLiteral("v"));
    // This value would put a section line "[X]" into the file.
    settings.Write_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), QStringLiteral("K1AB"),
                       QStringLiteral("a\r\n[X]"));
    EXPECT_EQ(folder.read(QStringLiteral("Users.INI")), QByteArray("[ValidUsers]\r\nW1AW=x\r\n"));
    // Both refusals fall into the same second, hence the "#2". The refused value is quoted with
    // its line break turned into a blank, so the report itself stays on one line.
    EXPECT_EQ(
        lines(QStringLiteral("Error.INI")),
        (QStringList{
            QStringLiteral("[Error Entries]"),
            QStringLiteral("19/12/96 03:04:05 PM=Not stored in Users.INI, section \"ValidUsers\", key "
                           "\"K1=AB\": the key holds \"=\" (value \"v\") Module:Write_INI"),
            QStringLiteral("19/12/96 03:04:05 PM #2=Not stored in Users.INI, section \"ValidUsers\", key "
                           "\"K1AB\": the value holds a line break (value \"a [X]\") Module:Write_INI")}));
}

TEST_F(SettingsTest, refusalOfTheErrorLogEndsThere)
{
    // The error log cannot be written (a folder stands in its place).
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("ERROR.INI/x")));
    // The key would look like a section line and is refused. Reporting that fails as well, and
    // this second failure must not be reported in turn, or the calls would never end.
    settings.Write_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), QStringLiteral("[K1AB"),
                       QStringLiteral("v"));
    settings.Log_Error(QStringLiteral("text"), QStringLiteral("Somewhere"));
    // Neither Users.INI nor a second spelling of the error log has appeared beside the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("ERROR.INI")});
    // Writes elsewhere still work.
    settings.Write_INI(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), QStringLiteral("K1AB"),
                       QStringLiteral("v"));
    EXPECT_EQ(read(QStringLiteral("Users.INI"), QStringLiteral("ValidUsers"), QStringLiteral("K1AB")),
              QStringLiteral("v"));
}

} // namespace
