/*
 * Clicks the band table's Add and Edit buttons with scripted answers and stores band passwords,
 * then compares the messages, the list and the exact text of Radio.INI. The helpers add and edit
 * queue the answer first and click afterwards, since the click uses it. Adding and editing both
 * end in the file, and the list shows that file line by line, so a list index is also a line
 * number in it.
 */
#include "ports/PortsFixture.h"

namespace {

struct Bands : PortsFixture {
    BandTable& bands() { return ports->Freq; }
    QByteArray radioFile() const { return folder.read(QStringLiteral("Radio.INI")); }
    void add(const std::optional<QString>& answer)
    {
        dialogs.answerInput(answer);
        bands().FrqAdd.click();
    }
    // Selects a line and runs Edit with the answer.
    void edit(int line, const std::optional<QString>& answer)
    {
        // A failed ASSERT_TRUE leaves only this helper, not the calling test; no answer is queued
        // and nothing is clicked then.
        ASSERT_TRUE(bands().FrqLst.setListIndex(line));
        dialogs.answerInput(answer);
        bands().FrqEdit.click();
    }
    const ScriptedDialogs::Asked& lastAsked() const { return dialogs.asked().back(); }
};

const QByteArray Band20 = "[20M]\r\nLow=0\r\nHigh=0\r\nRXTX=RX\r\nMODE=AM|\r\n";

TEST_F(Bands, theListShowsTheRadioFileLineByLine)
{
    bands().Load_Freq_List();
    EXPECT_EQ(bands().FrqLst.listCount(), 0);
    // The lone CR after [RADIO] ends a line just as CR LF does, and the blank line keeps its place
    // in the list.
    folder.write(QStringLiteral("RADIO.INI"), "; bands\r\n\r\n[RADIO]\rPORT=COMM 2\r\n");
    bands().Load_Freq_List();
    EXPECT_EQ(bands().FrqLst.items(), QStringList({"; bands", "", "[RADIO]", "PORT=COMM 2"}));
    EXPECT_EQ(bands().FrqLst.listIndex(), 0);
}

TEST_F(Bands, addingANewBand_writesItsFourKeysInUpperCase)
{
    add(QStringLiteral("20m"));
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(lastAsked().text, "Enter New Band Name");
    EXPECT_EQ(lastAsked().title, "Band / Password Name");
    EXPECT_EQ(lastAsked().proposed, "");
    EXPECT_EQ(radioFile(), Band20);
    EXPECT_EQ(bands().FrqLst.items(), QStringList({"[20M]", "Low=0", "High=0", "RXTX=RX", "MODE=AM|"}));
}

TEST_F(Bands, anExistingBandInAnyCase_isRefusedWithAMessage)
{
    add(QStringLiteral("20m"));
    add(QStringLiteral("20M"));
    add(QStringLiteral("20m"));
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList({"Band / Password already exist.", "Band / Password already exist."}));
    EXPECT_EQ(radioFile(), Band20);
}

TEST_F(Bands, cancelledEmptyOrBlankNames_addNothing)
{
    add(std::nullopt);
    add(QString());
    add(QStringLiteral("   "));
    EXPECT_FALSE(folder.exists(QStringLiteral("Radio.INI")));
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
}

TEST_F(Bands, editingAKeyLine_storesTheAnswerAndSelectsTheLineAgain)
{
    add(QStringLiteral("20m"));
    edit(4, QStringLiteral("AM|FM|"));
    EXPECT_EQ(lastAsked().text, "Enter New Value");
    EXPECT_EQ(lastAsked().title, "20M");
    EXPECT_EQ(lastAsked().proposed, "AM|");
    EXPECT_TRUE(radioFile().contains("MODE=AM|FM|\r\n"));
    EXPECT_EQ(bands().FrqLst.item(4), "MODE=AM|FM|");
    EXPECT_EQ(bands().FrqLst.listIndex(), 4);
    EXPECT_GE(events.count(), 1);
}

TEST_F(Bands, linesThatAreNoEntry_areNotEdited)
{
    folder.write(QStringLiteral("Radio.INI"), "; comment\r\n\r\n[\r\n[20M]\r\nMODE=AM|\r\n");
    bands().Load_Freq_List();
    for (int line : {0, 1, 2, 3})
        edit(line, QStringLiteral("x"));
    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_TRUE(rcv().isEmpty());
}

TEST_F(Bands, theSameLineInTwoSections_editsTheSectionOfTheChosenOne)
{
    add(QStringLiteral("20m"));
    add(QStringLiteral("40m"));
    ASSERT_EQ(bands().FrqLst.item(6), "Low=0");
    edit(6, QStringLiteral("7000000"));
    EXPECT_EQ(lastAsked().title, "40M");
    EXPECT_EQ(value("Radio.INI", "40M", "Low"), "7000000");
    EXPECT_EQ(value("Radio.INI", "20M", "Low"), "0");
}

TEST_F(Bands, keysAboveTheFirstSectionAndValuesWithEquals)
{
    // The text is split at the first equals sign: Note is the key and a=b the value. With no
    // section above the line, the box title is empty.
    folder.write(QStringLiteral("Radio.INI"), "Note=a=b\r\n[20M]\r\nMODE=AM|\r\n");
    bands().Load_Freq_List();
    edit(0, QStringLiteral("c=d"));
    EXPECT_EQ(lastAsked().title, "");
    EXPECT_EQ(lastAsked().proposed, "a=b");
    EXPECT_TRUE(radioFile().startsWith("Note=c=d\r\n"));
}

TEST_F(Bands, cancelledAndEmptyAnswers)
{
    add(QStringLiteral("20m"));
    edit(4, std::nullopt);
    EXPECT_EQ(radioFile(), Band20);
    // An emptied MODE makes the band absent: Add writes it afresh.
    edit(4, QString());
    EXPECT_EQ(value("Radio.INI", "20M", "MODE"), "<none>");
    add(QStringLiteral("20m"));
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
    EXPECT_EQ(value("Radio.INI", "20M", "MODE"), "AM|");
}

TEST_F(Bands, aFileChangedSinceTheListWasFilled_isNotWritten)
{
    add(QStringLiteral("20m"));
    // The list still shows Low=0 while the file says Low=1, so the chosen line no longer matches
    // the file.
    folder.write(QStringLiteral("Radio.INI"), "[20M]\r\nLow=1\r\nHigh=0\r\nRXTX=RX\r\nMODE=AM|\r\n");
    edit(1, QStringLiteral("5"));
    EXPECT_EQ(rcv(), QStringList{"SYS:Error Finding Section"});
    EXPECT_TRUE(radioFile().contains("Low=1\r\n"));
    // The one box is the name asked by add; the mismatch is found before Edit asks for a value.
    EXPECT_EQ(dialogs.asked().size(), 1u);
}

TEST_F(Bands, passwords_roundTripAndClampAtTheEnds)
{
    ports->Passwords.Put_Band_Password(QStringLiteral(" 20m "), QStringLiteral("Secret 73"));
    EXPECT_EQ(ports->Passwords.Get_Band_Password(QStringLiteral("20M")), "Secret 73");
    // The name is trimmed and put in upper case for the key, and the password lies in [RADIO], not
    // in the band's own section.
    const QString stored = value("Radio.INI", "RADIO", "20M Password");
    EXPECT_EQ(stored.size(), 9);
    EXPECT_NE(stored, "Secret 73");
    EXPECT_EQ(BandPasswords::Decode_Password(stored), "Secret 73");

    // Codes shifted past 255 stay at 255; shifted below 0, at 0.
    ports->Passwords.Put_Band_Password(QStringLiteral("40M"), QString(QChar(250)));
    // Clamping cannot be undone: 250 is stored as 255 and read back as 255 less the shift.
    EXPECT_EQ(value("Radio.INI", "RADIO", "40M Password"), QString(QChar(255)));
    EXPECT_EQ(ports->Passwords.Get_Band_Password(QStringLiteral("40M")),
              QString(QChar(255 - BandPasswords::Shift)));
    EXPECT_EQ(BandPasswords::Decode_Password(QString(QChar(5))), QString(QChar(0)));
    // Nothing stored: the marker goes through the shift.
    EXPECT_EQ(ports->Passwords.Get_Band_Password(QStringLiteral("80M")),
              BandPasswords::Decode_Password(QStringLiteral("NOACCESS")));
}

} // namespace
