/*
 * Checks the INI file editor against real files in a temporary folder. Choosing a file in INISel
 * lists its lines in INILst; INIEditmnu_Click asks for a new value for the selected line, writes
 * it under that line's section and reloads the list. Tests write raw bytes, queue the dialog
 * answer before the edit, then compare the dialog, the file and the selection. Notices reach the
 * received list through the callback given to the editor. The list keeps the lines of its last
 * load, so a file rewritten while on show must be loaded again before it is edited.
 */
#include "shell/IniEditor.h"
#include "platform/ini/IniControl.h"
#include "shell/Settings.h"
#include "support/CountingEventPass.h"
#include "support/FakeClock.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Each value is the file's index in INISel, so the order must follow the list that setFiles
// builds.
enum File { Quorvane, Radio, Tnc, Dtmf, Users, Log, Error };

class IniEditorTest : public ::testing::Test {
protected:
    // The folder is still empty here, so the editor starts with Quorvane.INI selected and no lines
    // to show.
    void SetUp() override { editor.setFiles(folder.path()); }

    // Chooses one of the seven files in INISel, which loads it.
    void choose(File file) { ASSERT_TRUE(editor.INISel.setListIndex(file)); }
    // Selects a line and runs Edit.
    void edit(int line)
    {
        // A failed ASSERT leaves only this helper: the edit is skipped, but the calling test goes
        // on.
        ASSERT_TRUE(editor.INILst.setListIndex(line));
        editor.INIEditmnu_Click();
    }
    QStringList lines() const { return editor.INILst.items(); }

    TempFolder folder;
    IniControl ini;
    ScriptedDialogs dialogs;
    CountingEventPass events;
    QStringList received;
    // Declared last because its initialiser uses the members above, and the callback appends to
    // received, which must outlive the editor.
    IniEditor editor{ini, dialogs, events, [this](const QString& line) { received << line; }};
};

TEST_F(IniEditorTest, listsTheSevenFilesAndShowsTheFirst)
{
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.INI"), "[Quorvane]\r\nCallSign=K1ABC\r\n"));
    // SetUp ran before the file existed; calling setFiles again loads the first file with its new
    // content.
    editor.setFiles(folder.path());
    const QString f = folder.path();
    // All seven paths are listed although only the first file exists at this point.
    EXPECT_EQ(editor.INISel.items(),
              (QStringList{f + "/Quorvane.INI", f + "/RADIO.INI", f + "/TNC.INI", f + "/DTMF.INI",
                           f + "/Users.INI", f + "/Log.INI", f + "/Error.INI"}));
    EXPECT_EQ(editor.INISel.text(), f + "/Quorvane.INI");
    EXPECT_EQ(lines(), (QStringList{"[Quorvane]", "CallSign=K1ABC"}));
    // A load selects the last line, here index 1 of two.
    EXPECT_EQ(editor.INILst.listIndex(), 1);

    // "RADIO.INI" shows the "Radio.INI" that the radio settings are written to.
    ASSERT_TRUE(folder.write(QStringLiteral("Radio.INI"), "[RADIO]\r\nPORT=1\r\n"));
    choose(Radio);
    EXPECT_EQ(lines(), (QStringList{"[RADIO]", "PORT=1"}));
    // A missing file: an empty list, nothing selected, no notice.
    choose(Tnc);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(editor.INILst.listIndex(), -1);
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(IniEditorTest, showsEveryLineUntrimmedWhateverItsLineEnd)
{
    // CR LF, a lone CR and a lone LF each end one line. LF followed by CR counts as two ends, so
    // "a\n\rb" has an empty line in the middle. The end of the last line opens no further line,
    // and an empty file gives no lines at all.
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"[A]\r\nk=1\r\n", {"[A]", "k=1"}},
        {"[A]\rk=1\r", {"[A]", "k=1"}},
        {"[A]\nk=1\n", {"[A]", "k=1"}},
        {"[A]\r\nk=1", {"[A]", "k=1"}},
        {"\r\n[A]  \r\n\r\n  k = 1 \r\n\r\n", {"", "[A]  ", "", "  k = 1 ", ""}},
        {"a\n\rb\r\n", {"a", "", "b"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(folder.write(QStringLiteral("TNC.INI"), c.bytes));
        // Written as TNC.INI but loaded as tnc.ini: the file is found whatever the case of its
        // name.
        editor.Load_INI_View(folder.file(QStringLiteral("tnc.ini")));
        EXPECT_EQ(lines(), c.lines) << c.bytes.toStdString();
        // For the empty file this is 0 - 1 = -1, which means no selection.
        EXPECT_EQ(editor.INILst.listIndex(), int(c.lines.size()) - 1);
    }
}

TEST_F(IniEditorTest, somethingElseThanAFileIsNotShown)
{
    // A FIFO has a name in the folder but is no regular file. A plain blocking open for reading
    // would wait for a writer, so an editor that simply opened it would hang this test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file(QStringLiteral("DTMF.INI"))).constData(), 0600), 0);
    choose(Dtmf);
    EXPECT_TRUE(lines().isEmpty());
    ASSERT_EQ(received.size(), 1);
    EXPECT_TRUE(received[0].startsWith("SYS:Cannot show ")) << received[0].toStdString();
}

TEST_F(IniEditorTest, editProposesTheValueWithItsBlankAndWritesUnderTheSection)
{
    ASSERT_TRUE(
        folder.write(QStringLiteral("Users.INI"), "[ValidUsers]\r\nW1AW= Validated thru QRZ\r\nK1ABC=x\r\n"));
    choose(Users);
    dialogs.answerInput(QStringLiteral(" REJECT"));
    // Starts the count at the edit, so the one pass expected below belongs to it.
    events.reset();
    edit(1);

    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("Enter New Value"));
    EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("ValidUsers"));
    // Everything after the "=" is proposed, leading blank included, although Read_INI would return
    // the value without that blank.
    EXPECT_EQ(dialogs.asked()[0].proposed, QStringLiteral(" Validated thru QRZ"));
    EXPECT_EQ(folder.read(QStringLiteral("Users.INI")),
              QByteArray("[ValidUsers]\r\nW1AW= REJECT\r\nK1ABC=x\r\n"));
    // Reloaded, one event pass, the same line selected again.
    EXPECT_EQ(lines(), (QStringList{"[ValidUsers]", "W1AW= REJECT", "K1ABC=x"}));
    EXPECT_EQ(events.count(), 1);
    EXPECT_EQ(editor.INILst.listIndex(), 1);
    EXPECT_TRUE(received.isEmpty());
}

// One edit of Quorvane.INI: the bytes before, the index of the line to select, the section
// expected as dialog title, the answer typed and the complete bytes afterwards.
struct EditCase {
    const char* name;
    QByteArray before;
    int line;
    const char* title;
    const char* answer;
    QByteArray after;
};

// GoogleTest finds this overload by argument type and prints the case name instead of a dump of
// the struct.
void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditLine : public IniEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditLine, goesToTheSectionOfTheChosenLine)
{
    const EditCase& c = GetParam();
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.INI"), c.before));
    choose(Quorvane);
    // SetUp has already selected this file, so choosing it again may change nothing. The explicit
    // load makes the list show the bytes just written.
    editor.Load_INI_View(editor.INISel.text());
    dialogs.answerInput(QString::fromUtf8(c.answer));
    edit(c.line);
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].title.toStdString(), c.title);
    EXPECT_EQ(folder.read(QStringLiteral("Quorvane.INI")).toStdString(), c.after.toStdString());
    EXPECT_EQ(editor.INILst.listIndex(), c.line);
    EXPECT_TRUE(received.isEmpty()) << received.join('|').toStdString();
}

const EditCase editCases[] = {
    {"sameLineInTwoSections", "[A]\r\nk=1\r\n[B]\r\nk=1\r\n", 3, "B", "2", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n"},
    {"sameLineInTwoSectionsFirst", "[A]\r\nk=1\r\n[B]\r\nk=1\r\n", 1, "A", "2",
     "[A]\r\nk=2\r\n[B]\r\nk=1\r\n"},
    {"lineAboveFirstSection", "top=1\r\n[A]\r\ntop=1\r\n", 0, "", "2", "top=2\r\n[A]\r\ntop=1\r\n"},
    {"headerWithTrailingBlanks", "[Mode]  \r\nReceiver= 0\r\n", 1, "Mode", " 1",
     "[Mode]  \r\nReceiver= 1\r\n"},
    {"blanksBeforeBracketIsNoSection", "[A]\r\n [Mode]\r\nx=1\r\n", 2, "A", "2", "[A]\r\n [Mode]\r\nx=2\r\n"},
    {"loneBracketAboveOpensEmptySection", "[\r\nk=1\r\n", 1, "", "2", "[\r\nk=2\r\n"},
    {"emptyAnswerWritesEmptyValue", "[A]\r\nk=1\r\n", 1, "A", "", "[A]\r\nk=\r\n"},
    {"valueHoldingEquals", "[CallSign]\r\nQRZ URL=http://h/?a=b\r\n", 1, "CallSign", "http://h/?a=c",
     "[CallSign]\r\nQRZ URL=http://h/?a=c\r\n"},
    {"spacedKeyFindsItsEntry", "[A]\r\n  k = 1\r\n", 1, "A", "2", "[A]\r\nk=2\r\n"},
    {"loneCrFile", "[A]\rk=1\rm=2\r", 1, "A", "3", "[A]\rk=3\r\nm=2\r"},
    // Lines the store does not take for section lines open no section in the editor either.
    {"bracketWithoutCloseOpensNoSection", "[A]\r\n[abc\r\nk=1\r\n", 2, "A", "2", "[A]\r\n[abc\r\nk=2\r\n"},
    {"tabAfterCloseStillNamesTheSection", "[Mode]\t\r\nx=1\r\n", 1, "Mode", "2", "[Mode]\t\r\nx=2\r\n"},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EditLine, ::testing::ValuesIn(editCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniEditorTest, changedFileOrOtherFileGivesErrorFindingSection)
{
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.INI"), "[A]\r\nk=1\r\nm=2\r\n"));
    choose(Quorvane);
    editor.Load_INI_View(editor.INISel.text());
    // Swaps the two entries behind the editor's back. The list still has "k=1" at index 1 where
    // the file now has "m=2", so the edit must stop before it asks for a value.
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.INI"), "[A]\r\nm=2\r\nk=1\r\n"));
    edit(1);
    EXPECT_EQ(received, QStringList{"SYS:Error Finding Section"});
    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_EQ(folder.read(QStringLiteral("Quorvane.INI")), QByteArray("[A]\r\nm=2\r\nk=1\r\n"));

    // The text of INISel names another file, not loaded yet.
    received.clear();
    // Brings list and file back in step, so that only the changed text of INISel can cause the
    // second error.
    editor.Load_INI_View(editor.INISel.text());
    editor.INISel.setText(folder.file(QStringLiteral("DTMF.INI")));
    edit(1);
    EXPECT_EQ(received, QStringList{"SYS:Error Finding Section"});
    EXPECT_TRUE(dialogs.asked().empty());
    // An edit aimed at a file that does not exist must not create it.
    EXPECT_FALSE(folder.exists(QStringLiteral("DTMF.INI")));
}

TEST_F(IniEditorTest, cancelWritesNothing)
{
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.INI"), "[A]\nk=1\n"));
    choose(Quorvane);
    editor.Load_INI_View(editor.INISel.text());
    // No answer means Cancel. An empty answer is different: it stores an empty value.
    dialogs.answerInput(std::nullopt);
    edit(1);
    EXPECT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(folder.read(QStringLiteral("Quorvane.INI")), QByteArray("[A]\nk=1\n"));
    // Counted from the start of the test, so neither loading nor a cancelled edit makes an event
    // pass.
    EXPECT_EQ(events.count(), 0);
}

TEST_F(IniEditorTest, linesThatCannotBeEditedDoNothing)
{
    const QByteArray bytes("[A]\r\n\r\n; comment\r\n[\r\n=nokey\r\nk=1\r\n");
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.INI"), bytes));
    choose(Quorvane);
    editor.Load_INI_View(editor.INISel.text());
    for (int line : {0, 1, 2, 3, 4})
        edit(line);
    ASSERT_TRUE(editor.INILst.setListIndex(-1));
    editor.INIEditmnu_Click();
    // An empty list.
    choose(Dtmf);
    ASSERT_TRUE(lines().isEmpty());
    editor.INIEditmnu_Click();

    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(folder.read(QStringLiteral("Quorvane.INI")), bytes);
    EXPECT_EQ(events.count(), 0);
}

TEST_F(IniEditorTest, logListAfterAnEditShowsEntriesWrittenSince)
{
    FakeClock clock;
    Settings settings(folder.path(), ini, clock);
    settings.Log_Action(QStringLiteral("System Startup"), QString());
    choose(Log);
    ASSERT_EQ(lines(), (QStringList{"[Log Entries]", "19/12/96 03:04:05 PM=Action:System Startup"}));
    // Another second gives the next entry a plain key of its own.
    clock.advanceSeconds(1);
    // Written after the list was loaded. The edit still goes through because the chosen line keeps
    // its place: new entries are added below it.
    settings.Log_Action(QStringLiteral("Answer"), QStringLiteral("K1ABC 127.0.0.2"));
    // A handler that runs during the edit's event pass logs another entry.
    events.onPass([&](long) { settings.Log_Action(QStringLiteral("Disconnect"), QStringLiteral("K1ABC")); });
    dialogs.answerInput(QStringLiteral("Action:System Startup (edited)"));
    edit(1);
    // The Answer entry appears but Disconnect does not: the list is reloaded before the event pass
    // in which Disconnect is logged. The next reload shows it as the fourth line.
    EXPECT_EQ(lines(), (QStringList{"[Log Entries]", "19/12/96 03:04:05 PM=Action:System Startup (edited)",
                                    "19/12/96 03:04:06 PM=Action:Answer User:K1ABC 127.0.0.2"}));
    EXPECT_EQ(editor.INILst.listIndex(), 1);
    editor.INISel_Click();
    EXPECT_EQ(lines().size(), 4);
}

TEST_F(IniEditorTest, refusedWriteIsReported)
{
    ASSERT_TRUE(folder.write(QStringLiteral("Quorvane.INI"), "[A]\r\n  [x=1\r\n[B]]\r\nk=1\r\n"));
    choose(Quorvane);
    editor.Load_INI_View(editor.INISel.text());
    // One answer for each of the two edits.
    dialogs.answerInput(QStringLiteral("2"));
    dialogs.answerInput(QStringLiteral("2"));
    edit(1);
    edit(3);
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received[0].startsWith("SYS:Not stored in Quorvane.INI") &&
                received[0].contains("begins with \"[\""))
        << received[0].toStdString();
    EXPECT_TRUE(received[1].contains("holds \"]\"")) << received[1].toStdString();
    // A refusal leaves the file byte for byte as it was.
    EXPECT_EQ(folder.read(QStringLiteral("Quorvane.INI")), QByteArray("[A]\r\n  [x=1\r\n[B]]\r\nk=1\r\n"));
}

TEST_F(IniEditorTest, hugeFileIsShownInPartWithOneNotice)
{
    QByteArray many("[Log Entries]\r\n");
    // With the section line this makes MaxLines + 11 lines, so the last eleven are cut off.
    for (int i = 0; i < IniEditor::MaxLines + 10; ++i)
        many += "k" + QByteArray::number(i) + "=v\r\n";
    ASSERT_TRUE(folder.write(QStringLiteral("Log.INI"), many));
    choose(Log);
    EXPECT_EQ(lines().size(), IniEditor::MaxLines);
    // Loads the same file twice more; the notice must not be repeated.
    editor.INISel_Click();
    editor.INISel_Click();
    const QString notice = QStringLiteral("SYS:Only the first %1 lines of %2 are shown")
                               .arg(IniEditor::MaxLines)
                               .arg(folder.file(QStringLiteral("Log.INI")));
    EXPECT_EQ(received, QStringList{notice});
    // An entry of the shown part is still edited.
    dialogs.answerInput(QStringLiteral("w"));
    // Index 0 is the section line, so index 2 is k1. The write must keep the entries beyond the
    // shown part as well.
    edit(2);
    EXPECT_TRUE(
        folder.read(QStringLiteral("Log.INI")).startsWith("[Log Entries]\r\nk0=v\r\nk1=w\r\nk2=v\r\n"));

    // One line longer than the byte bound: nothing of it is shown.
    received.clear();
    // The text has no line end, so the part within the bound is not a complete line and the list
    // stays empty, with one notice to say so.
    ASSERT_TRUE(folder.write(QStringLiteral("Error.INI"), QByteArray(IniEditor::MaxBytes + 1, 'x')));
    choose(Error);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(received.size(), 1);
}

} // namespace
