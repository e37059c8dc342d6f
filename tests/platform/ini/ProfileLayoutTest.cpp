/*
 * Pins down, byte by byte, how INI text is split, searched and changed. Two tables feed
 * parameterised tests that go through IniControl and a real file in a temporary folder; the plain
 * tests below them call ProfileText and ProfileFile on bytes in memory. Write cases compare the
 * whole file, so a moved blank line or a changed line end fails them as surely as a wrong value.
 */
#include "IniFixture.h"

#include "platform/ini/ProfileFile.h"
#include "platform/ini/ProfileText.h"

#include <optional>

namespace {

// One write and the whole file expected after it. An empty section name means the lines above the
// first header. Names and values are UTF-8, since the test decodes them with fromUtf8.
struct WriteCase {
    const char* name;
    // An empty array is not the same as nothing: it makes a file of no bytes, as in
    // sectionNameTrimmed.
    std::optional<QByteArray> before; // nothing: no file
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

// Cases are named by their name alone.
void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

// GoogleTest builds a new fixture object for each case, so each starts with its own folder and
// control and sees no other case's file.
class ProfileWrite : public IniFixture, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWrite, keepsEveryOtherLineByteForByte)
{
    const WriteCase& c = GetParam();
    if (c.before) {
        ASSERT_TRUE(folder.write(QStringLiteral("Test.INI"), *c.before));
    }
    ASSERT_TRUE(write(QStringLiteral("Test.INI"), QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                      QString::fromUtf8(c.value)))
        << ini.lastWriteError().toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("Test.INI")).toStdString(), c.after.toStdString());
    // What was written reads back (without blanks at either end), also for a fresh control.
    IniControl fresh;
    // This control took no part in the write, so the value has to come from the file.
    fresh.setIniFile(folder.file(QStringLiteral("Test.INI")));
    fresh.setIniSection(QString::fromUtf8(c.section));
    fresh.setIniKey(QString::fromUtf8(c.key));
    // For example, " 1" is stored as "Receiver= 1" with its blank but reads back as "1".
    EXPECT_EQ(fresh.IniValue(), ProfileText::trimmed(QString::fromUtf8(c.value)));
}

// A new key goes after the last line of its section that is not blank: c=3 lands between a=1 and
// the empty line above [B]. A line that is written ends in CR LF even in an LF or CR file, while
// untouched lines keep their own ends. A replaced line keeps the file's spelling of the key but
// loses the spacing around it: "  spaced = x " becomes "spaced=y". The QTH literals are cut after
// \xb8 because a hex escape would otherwise swallow the letters b and e that follow.
const WriteCase writeCases[] = {
    {"missingFileIsCreated", std::nullopt, "Mode", "Receiver", " 1", "[Mode]\r\nReceiver= 1\r\n"},
    {"existingKeyReplacedInPlace", QByteArray("[A]\r\nk=1\r\nm=2\r\n"), "A", "k", "9",
     "[A]\r\nk=9\r\nm=2\r\n"},
    {"sectionAndKeyIgnoreCase", QByteArray("[Mode]\r\nReceiver= 0\r\n"), "MODE", "receiver", " 1",
     "[Mode]\r\nReceiver= 1\r\n"},
    {"newKeyAtEndOfItsSection", QByteArray("[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n"), "A", "c", "3",
     "[A]\r\na=1\r\nc=3\r\n\r\n[B]\r\nb=2\r\n"},
    {"newSectionAtEndOfFile", QByteArray("[A]\r\na=1\r\n"), "B", "b", "2", "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
    {"headerWithTrailingBlanks", QByteArray("[Mode]  \r\nReceiver=0\r\n"), "Mode", "Receiver", "1",
     "[Mode]  \r\nReceiver=1\r\n"},
    {"blanksInsideBrackets", QByteArray("[ Mode ]\r\nx=0\r\n"), "Mode", "x", "1", "[ Mode ]\r\nx=1\r\n"},
    {"headerFollowedByComment", QByteArray("[Mode] ; main\r\nx=0\r\n"), "Mode", "x", "1",
     "[Mode] ; main\r\nx=1\r\n"},
    {"blanksBeforeBracketIsNoSection", QByteArray(" [Mode]\r\nx=0\r\n"), "Mode", "x", "1",
     " [Mode]\r\nx=0\r\n[Mode]\r\nx=1\r\n"},
    {"keyAboveFirstSectionReplaced", QByteArray("top=1\r\n[A]\r\ntop=5\r\n"), "", "top", "2",
     "top=2\r\n[A]\r\ntop=5\r\n"},
    {"newKeyAboveFirstSection", QByteArray("top=1\r\n\r\n[A]\r\n"), "", "next", "2",
     "top=1\r\nnext=2\r\n\r\n[A]\r\n"},
    {"newKeyAtTopWhenNothingAboveFirstSection", QByteArray("[A]\r\na=1\r\n"), "", "k", "v",
     "k=v\r\n[A]\r\na=1\r\n"},
    {"noFinalLineEndNewKey", QByteArray("[A]\r\na=1"), "A", "b", "2", "[A]\r\na=1\r\nb=2\r\n"},
    {"noFinalLineEndNewSection", QByteArray("[A]\r\na=1"), "B", "b", "2", "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
    {"noFinalLineEndAfterBlankLine", QByteArray("[A]\r\na=1\r\n  "), "A", "b", "2",
     "[A]\r\na=1\r\nb=2\r\n  "},
    {"valueHoldingEquals", QByteArray("[CallSign]\r\n"), "CallSign", "QRZ URL", "http://h/p?a=b&c=d",
     "[CallSign]\r\nQRZ URL=http://h/p?a=b&c=d\r\n"},
    {"keyInTwoSectionsOnlyOneChanges", QByteArray("[A]\r\nk=1\r\n[B]\r\nk=2\r\n"), "b", "K", "3",
     "[A]\r\nk=1\r\n[B]\r\nk=3\r\n"},
    {"duplicateKeyFirstWins", QByteArray("[A]\r\nk=1\r\nk=2\r\n"), "A", "k", "3", "[A]\r\nk=3\r\nk=2\r\n"},
    {"duplicateSectionFirstWins", QByteArray("[A]\r\nk=1\r\n[B]\r\n[a]\r\nm=1\r\n"), "A", "n", "2",
     "[A]\r\nk=1\r\nn=2\r\n[B]\r\n[a]\r\nm=1\r\n"},
    {"lfFileKeepsItsLineEnds", QByteArray("[A]\na=1\n\n[B]\nb=2\n"), "A", "c", "3",
     "[A]\na=1\nc=3\r\n\n[B]\nb=2\n"},
    {"loneCrFile", QByteArray("[A]\ra=1\rb=2\r"), "A", "a", "5", "[A]\ra=5\r\nb=2\r"},
    {"commentsAndOddSpacingKept", QByteArray("; station\r\n\r\n[A]\r\n  spaced = x \r\n;last\r\n\r\n"), "A",
     "spaced", "y", "; station\r\n\r\n[A]\r\nspaced=y\r\n;last\r\n\r\n"},
    {"newKeyAfterCommentOfSection", QByteArray("[A]\r\na=1\r\n;note\r\n\r\n"), "A", "b", "2",
     "[A]\r\na=1\r\n;note\r\nb=2\r\n\r\n"},
    {"lineWithoutEqualsIsKey", QByteArray("[A]\r\nflag\r\n"), "A", "flag", "1", "[A]\r\nflag=1\r\n"},
    {"keyKeepsItsSpelling", QByteArray("[ValidUsers]\r\nW1aw=old\r\n"), "ValidUsers", "W1AW", " new",
     "[ValidUsers]\r\nW1aw= new\r\n"},
    {"keyNameTrimmed", QByteArray("[A]\r\n"), "A", "  k  ", "v", "[A]\r\nk=v\r\n"},
    {"valueKeepsItsBlanks", QByteArray("[A]\r\n"), "A", "k", "  v  ", "[A]\r\nk=  v  \r\n"},
    {"emptyValue", QByteArray("[A]\r\nk=1\r\n"), "A", "k", "", "[A]\r\nk=\r\n"},
    {"sectionNameTrimmed", QByteArray(""), "  S  ", "k", "v", "[S]\r\nk=v\r\n"},
    {"latin1LineKeptAndMatched", QByteArray("[A]\r\nname=J\xe9r\xf4me\r\nk=1\r\n"), "A", "k", "2",
     "[A]\r\nname=J\xe9r\xf4me\r\nk=2\r\n"},
    {"byteOrderMarkKeyReplaced", QByteArray("\xef\xbb\xbf[ValidUsers]\r\nBAD1=REJECT\r\n"), "ValidUsers",
     "BAD1", "Validated thru QRZ", "\xef\xbb\xbf[ValidUsers]\r\nBAD1=Validated thru QRZ\r\n"},
    {"byteOrderMarkNewKeyInFirstSection", QByteArray("\xef\xbb\xbf[Quorvane]\r\nCallSign=W1AW\r\n[Mode]\r\n"),
     "Quorvane", "Attended", " 1", "\xef\xbb\xbf[Quorvane]\r\nCallSign=W1AW\r\nAttended= 1\r\n[Mode]\r\n"},
    {"byteOrderMarkNewKeyAppended", QByteArray("\xef\xbb\xbf[ValidUsers]\r\nW1PEER=Club\r\n"), "ValidUsers",
     "K7", "x", "\xef\xbb\xbf[ValidUsers]\r\nW1PEER=Club\r\nK7=x\r\n"},
    {"byteOrderMarkAloneThenSection", QByteArray("\xef\xbb\xbf"), "A", "k", "v",
     "\xef\xbb\xbf[A]\r\nk=v\r\n"},
    {"byteOrderMarkAloneThenTopKey", QByteArray("\xef\xbb\xbf"), "", "k", "v", "\xef\xbb\xbfk=v\r\n"},
    {"utf8ValueWritten", QByteArray("[A]\r\n"), "A", "QTH",
     "K\xc3\xb8"
     "benhavn",
     "[A]\r\nQTH=K\xc3\xb8"
     "benhavn\r\n"},
};

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileWrite, ::testing::ValuesIn(writeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One look-up in a file of the given bytes. A missing key or section is expected as "", the same
// as an empty value, so these cases cannot tell the two apart.
struct ReadCase {
    const char* name;
    // A plain literal ends at its first NUL when converted, which is why nulBytesAreText passes
    // its length of 17 bytes.
    QByteArray bytes;
    const char* section;
    const char* key;
    const char* expected;
};

// Cases are named by their name alone.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProfileRead : public IniFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileRead, findsWhatWindowsFinds)
{
    const ReadCase& c = GetParam();
    ASSERT_TRUE(folder.write(QStringLiteral("Test.INI"), c.bytes));
    // toStdString gives UTF-8, so the Latin-1 byte \xe9 in a file is expected as \xc3\xa9.
    EXPECT_EQ(read(QStringLiteral("Test.INI"), QString::fromUtf8(c.section), QString::fromUtf8(c.key))
                  .toStdString(),
              c.expected);
}

// A header counts only if its bracket is the first character of the line and is closed. An
// indented [Mode] is therefore just a line of [A], and x=1 below it is found under A. Only the
// first section of a name is searched: m=3 in the second [A] is not found. A byte order mark is
// skipped at the start of the file alone; before a later [B] it keeps that line from being a
// header.
const ReadCase readCases[] = {
    {"valueTrimmed", "[A]\r\nk=  v w  \r\n", "A", "k", "v w"},
    {"tabsTrimmed", "[A]\r\n\tk\t=\tv\t\r\n", "A", "k", "v"},
    {"emptyValue", "[A]\r\nk=\r\n", "A", "k", ""},
    {"missingKey", "[A]\r\nk=1\r\n", "A", "m", ""},
    {"missingSection", "[A]\r\nk=1\r\n", "B", "k", ""},
    {"ignoresCase", "[Mode]\r\nReceiver=1\r\n", "MODE", "RECEIVER", "1"},
    {"headerWithTrailingBlanks", "[Mode]  \r\nReceiver=1\r\n", "Mode", "Receiver", "1"},
    {"blanksBeforeBracketIsNoSection", "[A]\r\n [Mode]\r\nx=1\r\n", "Mode", "x", ""},
    {"linesUnderIndentedHeaderStayInSection", "[A]\r\n [Mode]\r\nx=1\r\n", "A", "x", "1"},
    {"keyAboveFirstSection", "top=1\r\n[A]\r\n", "", "top", "1"},
    {"keyAboveFirstSectionNotInSection", "top=1\r\n[A]\r\n", "A", "top", ""},
    {"valueHoldingEquals", "[A]\r\nurl=a=b=c\r\n", "A", "url", "a=b=c"},
    {"keyInTwoSections", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n", "B", "k", "2"},
    {"duplicateKeyFirstWins", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "1"},
    {"duplicateSectionFirstWins", "[A]\r\nk=1\r\n[A]\r\nk=2\r\nm=3\r\n", "A", "m", ""},
    {"lineWithoutEquals", "[A]\r\nflag\r\n", "A", "flag", ""},
    {"lfLines", "[A]\nk=1\nm=2", "A", "m", "2"},
    {"loneCrLines", "[A]\rk=1\rm=2\r", "A", "m", "2"},
    {"lfCrLinkEnds", "[A]\n\rk=1\n\r", "A", "k", "1"},
    {"bracketNeverClosedIsKey", "[A]\r\n[B\r\nk=1\r\n", "A", "k", "1"},
    {"latin1Value", "[A]\r\nname=J\xe9r\xf4me\r\n", "A", "name", "J\xc3\xa9r\xc3\xb4me"},
    {"utf8Value", "[A]\r\nname=J\xc3\xa9r\xc3\xb4me\r\n", "A", "name", "J\xc3\xa9r\xc3\xb4me"},
    {"byteOrderMarkIsNoPartOfTheFirstLine", "\xef\xbb\xbf[A]\r\nk=1\r\n", "A", "k", "1"},
    {"byteOrderMarkBeforeKeyAboveSections", "\xef\xbb\xbftop=1\r\n[A]\r\n", "", "top", "1"},
    {"byteOrderMarkAfterTheStartIsText", "[A]\r\n\xef\xbb\xbf[B]\r\nk=1\r\n", "B", "k", ""},
    {"nulBytesAreText", QByteArray("[A]\r\nj=a\0b\r\nk=1\r\n", 17), "A", "k", "1"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, ::testing::ValuesIn(readCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileText, splitsAtEveryLineEndWithoutAddingALine)
{
    struct Case {
        QByteArray bytes;
        std::vector<std::pair<QByteArray, QByteArray>> lines;
    };
    // CR LF is one line end, but LF CR is two: "a\n\rb" gives a, an empty line and b. A line end
    // at the very end adds no empty line after it, and text without one gets an empty eol. A mark
    // at the start belongs to no line, so a file of nothing else has none.
    const Case cases[] = {
        {"", {}},
        {"\r\n", {{"", "\r\n"}}},
        {"a\r\nb\r\n", {{"a", "\r\n"}, {"b", "\r\n"}}},
        {"a\nb", {{"a", "\n"}, {"b", ""}}},
        {"a\rb\r", {{"a", "\r"}, {"b", "\r"}}},
        {"a\n\rb", {{"a", "\n"}, {"", "\r"}, {"b", ""}}},
        {"a\r\r\nb", {{"a", "\r"}, {"", "\r\n"}, {"b", ""}}},
        {"\xef\xbb\xbf[A]\r\n", {{"[A]", "\r\n"}}},
        {"\xef\xbb\xbf", {}},
        {"a\n\xef\xbb\xbf", {{"a", "\n"}, {"\xef\xbb\xbf", ""}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<QByteArray, QByteArray>> got;
        for (const auto& line : ProfileText::split(c.bytes))
            got.emplace_back(line.text, line.eol);
        EXPECT_EQ(got, c.lines) << c.bytes.toStdString();
    }
}

// Bytes that are valid UTF-8 are decoded as such; otherwise each byte becomes the character of the
// same number, so a cut-off \xc3 after "a" turns into U+00C3 and nothing is lost.
TEST(ProfileText, decodesAnyBytesAndTruncatedUtf8AsLatin1)
{
    EXPECT_EQ(ProfileText::decode("plain"), QStringLiteral("plain"));
    EXPECT_EQ(ProfileText::decode("\xc3\xa9"), QString(QChar(0xe9)));
    EXPECT_EQ(ProfileText::decode("a\xc3"), QStringLiteral("a") + QChar(0xc3));
    EXPECT_EQ(ProfileText::decode("\xff\xfe"), QString(QChar(0xff)) + QChar(0xfe));
}

TEST(ProfileFileParse, survivesBinaryGarbage)
{
    QByteArray junk;
    // 7919 is odd, so each run of 256 bytes holds every byte value once, line ends, brackets and
    // NUL included. The largest product, 199999 * 7919 = 1583792081, still fits a 32-bit int; a
    // count beyond about 271,000 would overflow.
    for (int i = 0; i < 200000; ++i)
        junk.append(char((i * 7919) % 256));
    const ProfileFile file = ProfileFile::parse(junk);
    EXPECT_EQ(file.serialize(), junk);
    ProfileFile copy = file;
    EXPECT_TRUE(copy.setValue(u"New", u"k", QStringLiteral("v")));
    EXPECT_EQ(copy.value(u"new", u"K"), QStringLiteral("v"));
    // Only the start is compared: the junk ends in byte 209, not in a line end, so more than the
    // new section's own lines may follow it.
    EXPECT_TRUE(copy.serialize().startsWith(junk));
}

} // namespace

namespace {
// Writes one after another, before and after the file takes the written bytes as its
// own, find each section's keys where the lines inserted above them moved them.
TEST(ProfileFileWrites, insertedLinesMoveTheKeysBelowThem)
{
    // The last line has no line end, so adding y to [C] must first finish the line c=3.
    ProfileFile file = ProfileFile::parse("\xef\xbb\xbf[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n[C]\r\nc=3");
    const struct {
        const char16_t* section;
        const char16_t* key;
        const char* value;
        bool rebase; // the bytes written so far become the file's own first
    } writes[] = {
        {u"A", u"x", "1", false}, {u"b", u"B", "5", false}, {u"C", u"y", "2", true},
        {u"A", u"a", "9", false}, {u"B", u"z", "3", true},  {u"a", u"w", "4", false},
    };
    // Writing x=1 under [A] pushes [B] and [C] down a line, and the next write must still hit b=2
    // there. The third and fifth writes follow a rebase, so positions must hold against the new
    // bytes too; the last one goes back up to [A] and puts w=4 after x=1.
    for (const auto& w : writes) {
        if (w.rebase)
            file.rebase(file.serialize());
        EXPECT_TRUE(file.setValue(w.section, w.key, QString::fromLatin1(w.value)));
    }
    EXPECT_EQ(
        file.serialize(),
        QByteArray("\xef\xbb\xbf[A]\r\na=9\r\nx=1\r\nw=4\r\n\r\n[B]\r\nb=5\r\nz=3\r\n[C]\r\nc=3\r\ny=2\r\n"));
    // The size has to stay in step with the writes, counting the byte order mark and the line end
    // added after c=3.
    EXPECT_EQ(file.size(), file.serialize().size());
    const struct {
        const char16_t* section;
        const char16_t* key;
        const char* value;
    } reads[] = {{u"A", u"a", "9"}, {u"A", u"x", "1"}, {u"A", u"w", "4"}, {u"B", u"b", "5"},
                 {u"B", u"z", "3"}, {u"C", u"c", "3"}, {u"C", u"y", "2"}};
    for (const auto& r : reads)
        EXPECT_EQ(file.value(r.section, r.key), QString::fromLatin1(r.value));
    // b stands only in [B] and x only in [A], so a section whose bounds had slipped would show up
    // here.
    EXPECT_FALSE(file.hasKey(u"A", u"b"));
    EXPECT_FALSE(file.hasKey(u"C", u"x"));
    // Parsed afresh, the bytes must give the same answer as the object that was changed step by
    // step.
    EXPECT_EQ(ProfileFile::parse(file.serialize()).value(u"c", u"Y"), QStringLiteral("2"));
}
} // namespace
