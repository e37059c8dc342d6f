/*
 * Tests the operator's typing boxes and the break button. On Enter, boxes 0 to 2 send their text
 * on the link behind a prefix and echo it as "SND:", box 3 feeds the TNC hook and box 4 the radio
 * hook. The fixture puts recorders in both hooks before it creates the TextEntry, and its type()
 * calls the key handler directly.
 */
#include "link/TextEntry.h"
#include "LinkFixture.h"
#include "link/DeviceHooks.h"

namespace {

struct TextTabFixture : LinkFixture {
    // Declared before entry, so it is destroyed after it.
    DeviceHooks devices;
    QStringList tncTexts;
    QStringList radioTexts;
    std::unique_ptr<TextEntry> entry;

    void SetUp() override
    {
        LinkFixture::SetUp();
        devices.TNC_Send = [this](const QString& text) { tncTexts << text; };
        devices.RAD_Send = [this](const QString& text) { radioTexts << text; };
        entry = std::make_unique<TextEntry>(*link, devices);
    }

    // The operator types text into box index and presses the key; returns the key
    // code as the handler left it.
    int type(int index, const QString& text, int key = TextEntry::Enter)
    {
        entry->Snd[index].setText(text);
        entry->Snd_KeyPress(index, key);
        return key;
    }
};

using TextTab = TextTabFixture;

TEST_F(TextTab, enterSendsEachBoxToItsPlaceAndEmptiesIt)
{
    QByteArray buffer;
    auto peer = linkedPeer(buffer);
    struct Case {
        int index;
        QString text;
        QString line; // on the link, or empty
        QString tnc;
        QString radio;
    } cases[] = {
        {0, QStringLiteral("hello there"), QStringLiteral("CHAT:hello there"), {}, {}},
        {0, QString(), QStringLiteral("CHAT:"), {}, {}},
        {1, QStringLiteral("look up"), QStringLiteral("MSGBOX:look up"), {}, {}},
        {2, QStringLiteral("your QTH?"), QStringLiteral("INPUTBOX:your QTH?"), {}, {}},
        {3, QStringLiteral("mycall w1aw"), {}, QStringLiteral("mycall w1aw"), {}},
        {3, QString(), {}, QString(), {}},
        {4, QStringLiteral("FA00145500000;"), {}, {}, QStringLiteral("FA00145500000;")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        tncTexts.clear();
        radioTexts.clear();
        // Key code 0 means the handler has used up the key.
        EXPECT_EQ(type(c.index, c.text), 0);
        EXPECT_EQ(entry->Snd[c.index].text(), QString());
        if (!c.line.isEmpty()) {
            EXPECT_EQ(readLines(*peer, 1, buffer), QStringList{c.line});
            EXPECT_TRUE(shown(QStringLiteral("SND:") + c.line));
        }
        // Empty text is sent too: box 3 then records one empty string, which is not the same as an
        // empty list. Box 0 likewise sends a bare "CHAT:".
        EXPECT_EQ(tncTexts, c.index == 3 ? QStringList{c.tnc} : QStringList{});
        EXPECT_EQ(radioTexts, c.index == 4 ? QStringList{c.radio} : QStringList{});
    }
    // Gives a stray line time to arrive before its absence is checked.
    settle(50);
    EXPECT_TRUE(peer->readAll().isEmpty()) << "the TNC and radio boxes send nothing on the link";
}

TEST_F(TextTab, otherKeysAreLeftToTheBox)
{
    // The key code comes back unchanged, so the box can still insert the character.
    EXPECT_EQ(type(0, QStringLiteral("half a line"), 'x'), int('x'));
    EXPECT_EQ(entry->Snd[0].text(), QStringLiteral("half a line"));
    EXPECT_FALSE(shown(QStringLiteral("SND:CHAT:half a line")));
}

TEST_F(TextTab, withNoLinkTheChatIsOnlyEchoed)
{
    // No peer is linked in this test; the echo does not depend on one.
    type(0, QStringLiteral("anyone?"));
    EXPECT_TRUE(shown(QStringLiteral("SND:CHAT:anyone?")));
}

TEST_F(TextTab, breakGivesTheTncCtrlC)
{
    entry->BreakBn.click();
    EXPECT_EQ(tncTexts, QStringList{QString(QChar(3))});
}

} // namespace
