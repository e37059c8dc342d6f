/*
 * Puts texts into the station's remote call sign box and checks what admission makes of them: the
 * admitted flag, the requests to Internet Phone, the caller's valid-users entry, the action log,
 * the status panel and the shared trace. Setting the box runs admission to its end before setText
 * returns, so the list, switches, look-up results and operator's answers must be in place first. A
 * table covers one caller at a time. The tests after it cover the order of steps, texts with line
 * ends, callers who leave or are replaced during a wait, and a list that cannot be written.
 */
#include "AdmissionFixture.h"
#include "platform/ini/ProfileText.h"
#include "shell/Blanks.h"

namespace {

const QString Caller = QStringLiteral("K5ABC");

// One announced call sign and what admission makes of it.
struct Outcome {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    QString callSign;                 // as it lands in the remote box
    // No value writes no entry at all, while an empty value writes the line "K5ABC=". Both lead to
    // a look-up.
    std::optional<QByteArray> listed; // the caller's valid-users value beforehand
    // Also the index of the look-up fake expected to run: QRZ is 0, BuckMaster 1 and UALR 2.
    int method = Admission::None;
    bool found = false; // the look-up's result
    bool attended = false;
    // Queued even where no question should come. Refusals expected without a question mostly use
    // Yes, so that a question asked by mistake would change the result.
    Dialogs::Answer operatorSays = Dialogs::Answer::No;
    // Expected:
    bool admitted = false;
    // Null means the run logs nothing of its own, and then the receive list must hold the "NOT
    // MANUALY Validated" line instead.
    const char* logged = nullptr; // the run's own action-log value
    // Empty stands for a missing entry as well, because entry() reads with an empty default.
    QString entry;                // the valid-users value afterwards
    bool asked = false;           // the operator's question came up
    // Shows the entry's value if there is one, else the call sign. Refused callers get the
    // "CONNECTED TO:" text too.
    QString panel;
};

// Lets a failing row be printed by its name.
std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    return os << o.name;
}

// Used by the rows of Outcomes, so it has to stay above them: objects in one source file are
// initialised in the order they are defined.
const QString Validated = QStringLiteral("Validated thru ");

// The values follow the field order of Outcome, so a new field in the middle shifts every row. A
// listed value admits without a look-up unless it is empty, is NOTFOUND in capitals, or contains
// "reject" in any case: "notfound" admits, "NOTFOUND" goes on to the look-up, and "was reJected
// here" refuses. The log value for an operator's Yes depends on the method: "Action:Manual" after
// QRZ, but "Action:Validate Manual" after BuckMaster.
const Outcome Outcomes[] = {
    {"listed", Caller, QByteArray("Validated thru QRZ"), Admission::QRZ, false, true, Dialogs::Answer::No,
     true, "Action:PreValidate User:K5ABC", QStringLiteral("Validated thru QRZ"), false,
     QStringLiteral("CONNECTED TO:Validated thru QRZ")},
    {"listedInSmallLettersNotfound", Caller, QByteArray("notfound"), Admission::None, false, false,
     Dialogs::Answer::No, true, "Action:PreValidate User:K5ABC", QStringLiteral("notfound"), false,
     QStringLiteral("CONNECTED TO:notfound")},
    {"rejectInAnyCase", Caller, QByteArray("was reJected here"), Admission::QRZ, true, true,
     Dialogs::Answer::Yes, false, "Action:Disconnect User:Reject", QStringLiteral("was reJected here"), false,
     QStringLiteral("CONNECTED TO:was reJected here")},
    // Refused before the list is read: even a listed entry does not help.
    {"unknownAnywhere", QStringLiteral("XUNKNOWNX"), QByteArray("Validated thru QRZ"), Admission::QRZ, true,
     true, Dialogs::Answer::Yes, false, "Action:Disconnect User:XUNKNOWNX",
     QStringLiteral("Validated thru QRZ"), false, QStringLiteral("CONNECTED TO:Validated thru QRZ")},
    {"emptyEntryFoundInQrz", Caller, QByteArray(""), Admission::QRZ, true, false, Dialogs::Answer::No, true,
     "Action:Validate QRZ User:K5ABC", Validated + QStringLiteral("QRZ"), false,
     QStringLiteral("CONNECTED TO:Validated thru QRZ")},
    {"notfoundEntryFoundInBuckMaster", Caller, QByteArray("NOTFOUND"), Admission::BuckMaster, true, false,
     Dialogs::Answer::No, true, "Action:Validate BuckMaster User:K5ABC",
     Validated + QStringLiteral("BuckMaster"), false,
     QStringLiteral("CONNECTED TO:Validated thru BuckMaster")},
    {"foundInUalr", Caller, std::nullopt, Admission::UALR, true, false, Dialogs::Answer::No, true,
     "Action:Validate UALR User:K5ABC", Validated + QStringLiteral("UALR"), false,
     QStringLiteral("CONNECTED TO:Validated thru UALR")},
    {"noneRefusesWithoutAskingWhenAttended", Caller, std::nullopt, Admission::None, true, true,
     Dialogs::Answer::Yes, false, "Action:No Validation User:K5ABC", QString(), false,
     QStringLiteral("CONNECTED TO:K5ABC")},
    {"failedLookUpUnattended", Caller, std::nullopt, Admission::UALR, false, false, Dialogs::Answer::Yes,
     false, nullptr, QString(), false, QStringLiteral("CONNECTED TO:K5ABC")},
    {"operatorYesAfterQrz", Caller, std::nullopt, Admission::QRZ, false, true, Dialogs::Answer::Yes, true,
     "Action:Manual User:K5ABC", Validated + QStringLiteral("MANUAL"), true,
     QStringLiteral("CONNECTED TO:Validated thru MANUAL")},
    {"operatorYesAfterBuckMaster", Caller, std::nullopt, Admission::BuckMaster, false, true,
     Dialogs::Answer::Yes, true, "Action:Validate Manual User:K5ABC", Validated + QStringLiteral("MANUAL"),
     true, QStringLiteral("CONNECTED TO:Validated thru MANUAL")},
    {"operatorNoAfterUalr", Caller, std::nullopt, Admission::UALR, false, true, Dialogs::Answer::No, false,
     nullptr, QString(), true, QStringLiteral("CONNECTED TO:K5ABC")},
    // The box holds what the dispatcher put there: a blank in front, as received.
    {"blankInFrontIsTrimmedForTheKey", QStringLiteral(" K5ABC"), QByteArray("Validated thru QRZ"),
     Admission::None, false, false, Dialogs::Answer::No, true, "Action:PreValidate User:K5ABC",
     QStringLiteral("Validated thru QRZ"), false, QStringLiteral("CONNECTED TO:Validated thru QRZ")},
};

// Each row gets a newly made fixture object, so traces and look-up records never carry over from
// one row to the next.
struct AdmissionOutcome : AdmissionFixture, ::testing::WithParamInterface<Outcome> {};

TEST_P(AdmissionOutcome, decidesAnswersListsAndGreets)
{
    const Outcome& o = GetParam();
    // The list, the log and the look-ups use the trimmed call sign, while the box is given the
    // text as received: " K5ABC" is looked for as "K5ABC".
    const QString cs = Trim_Blanks(o.callSign);
    if (o.listed)
        listUser(cs.toLatin1(), *o.listed);
    method(o.method);
    station->switches.Attended.setValue(o.attended ? CheckBox::Checked : CheckBox::Unchecked);
    // All three give the same result, so only their asked lists can tell which one ran.
    for (LookupFake& l : lookups)
        l.found = o.found;
    dialogs.answerMessage(o.operatorSays);
    // Start-up may have logged already, so only what is added from here on is compared.
    const QByteArray logBefore = log();

    // The whole run happens inside this call, the operator's question included.
    station->boxes.CallSign[0].setText(o.callSign);

    EXPECT_EQ(admitted(), o.admitted);
    // "Receive Calls" is ticked by the fixture, so here an admitted caller is also answered.
    // Exactly one of the two requests is expected.
    EXPECT_EQ(requested("Connect"), o.admitted);
    EXPECT_EQ(requested("Disconnect"), !o.admitted);
    EXPECT_EQ(greeted(), o.admitted);
    EXPECT_EQ(entry(cs), o.entry);
    EXPECT_EQ(panel(), o.panel);
    EXPECT_EQ(countShown(QStringLiteral("SYS:Received Callsign:") + cs), 1);

    // The run's own entry; otherwise only the answer's.
    const QByteArray added = log().mid(logBefore.size());
    if (o.logged) {
        EXPECT_TRUE(added.contains(o.logged)) << added.constData();
    }
    // An answered call adds an entry of its own, which is taken off: a listed caller logs
    // PreValidate and Answer, 2 - 1 = 1. A row without a logged value must come to 0.
    const qsizetype own = added.count("=Action:") - added.count("=Action:Answer");
    EXPECT_EQ(own, o.logged ? 1 : 0) << added.constData();

    // Which look-up ran, and whether the operator was asked.
    const bool lookedUp =
        o.asked || (o.logged ? QString::fromLatin1(o.logged).contains(QLatin1String("Action:Validate "))
                             : o.method != Admission::None);
    // A look-up is expected if the operator was asked, if the log value has "Action:Validate ",
    // or, with no log value, if a method is chosen. The asked test is needed for
    // operatorYesAfterQrz, whose "Action:Manual" does not show that QRZ was tried first. Comparing
    // whole lists also proves that the look-up ran once, with the trimmed call sign.
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(lookups[m].asked, lookedUp && m == o.method ? QStringList{cs} : QStringList{}) << m;
    // Has to stop the test on a mismatch, because the first question is read below.
    ASSERT_EQ(dialogs.asked().size(), o.asked ? 1u : 0u);
    if (o.asked) {
        EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("VALIDATE CallSign"));
        EXPECT_EQ(dialogs.asked()[0].buttons, Dialogs::Buttons::YesNo);
        EXPECT_EQ(dialogs.asked()[0].text,
                  QStringLiteral("K5ABC is First Time Caller.  Do you want to allow K5ABC Access?"));
    }
    // Covers both ways to this refusal: the operator says No, or the station is unattended and
    // nobody is asked.
    if (!o.logged) {
        EXPECT_EQ(countShown(QStringLiteral("SYS:Caller NOT MANUALY Validated")), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Callers, AdmissionOutcome, ::testing::ValuesIn(Outcomes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdmissionFixture, aListedCallerIsAnnouncedAnsweredAndGreetedInThatOrder)
{
    listUser("K5ABC", "Friend");
    // Has to come before the call sign, which starts the run at once; the answer's log entry
    // carries this address.
    station->boxes.IpAddr[0].setText(QStringLiteral("127.0.0.9"));
    station->boxes.CallSign[0].setText(Caller);
    const QStringList expected = {
        QStringLiteral("SYS:Received Callsign:K5ABC"), QStringLiteral("SYS:Searching for caller in INI"),
        QStringLiteral("SYS:Caller FOUND in INI"),     QStringLiteral("SYS:[Answering IPhone]"),
        QStringLiteral("SYS:[IPhone Call Answered]"),  QStringLiteral("TIP<K5ABC"),
        QStringLiteral("SND:CONNECTED TO QUORVANE"),
    };
    // Only the first seven steps are fixed here; the rest of the greeting follows them in the
    // trace.
    EXPECT_EQ(trace.mid(0, expected.size()), expected);
    EXPECT_TRUE(log().contains("=Action:Answer User:K5ABC 127.0.0.9"));
}

// The switch decides only whether the phone call is answered, not whether the caller is admitted
// or greeted.
TEST_F(AdmissionFixture, receiveCallsClearStillAdmitsAndGreetsWithoutAnswering)
{
    station->switches.Receive_Mode.setValue(CheckBox::Unchecked);
    listUser("K5ABC", "Friend");
    station->boxes.CallSign[0].setText(Caller);
    EXPECT_TRUE(admitted());
    EXPECT_TRUE(greeted());
    EXPECT_FALSE(requested("Connect"));
    EXPECT_FALSE(trace.contains(QStringLiteral("SYS:[Answering IPhone]")));
}

TEST_F(AdmissionFixture, strayLineEndsBecomeBlanksInOneNestedRunEach)
{
    listUser("K5ABC", "Friend");
    // The blank inside the call sign stays part of the key, so this caller needs an entry under
    // "K5 AB".
    listUser("K5 AB", "Friend");
    struct Case {
        QString received;
        QString box;
    };
    // Line ends turn into blanks, outer blanks go and letters become capitals: "K5\rAB\n" becomes
    // "K5 AB " and then "K5 AB". A text of nothing but line ends and blanks leaves the box empty.
    const Case cases[] = {
        {QStringLiteral("k5abc\r"), QStringLiteral("K5ABC")},
        {QStringLiteral("K5\rAB\n"), QStringLiteral("K5 AB")},
        {QStringLiteral("\r\n "), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        // Each case starts from the same box text, and clearing the trace afterwards drops this
        // caller's own lines.
        station->boxes.CallSign[0].setText(QStringLiteral("W0OTHER"));
        trace.clear();
        station->boxes.CallSign[0].setText(c.received);
        EXPECT_EQ(station->boxes.CallSign[0].text(), c.box);
        // Exactly one line shows that the text as received and its cleaned form are not both
        // announced. An emptied box announces nobody.
        const qsizetype received = trace.filter(QStringLiteral("SYS:Received Callsign:")).size();
        EXPECT_EQ(received, c.box.isEmpty() ? 0 : 1);
        if (!c.box.isEmpty()) {
            EXPECT_EQ(countShown(QStringLiteral("SYS:Received Callsign:") + c.box), 1);
            EXPECT_TRUE(admitted());
            EXPECT_EQ(countShown(QStringLiteral("SND:CONNECTED TO QUORVANE")), 1);
        }
    }
    // Holds because the last case leaves the box empty.
    EXPECT_EQ(panel(), QStringLiteral("Waiting...."));
}

TEST_F(AdmissionFixture, callerGoneStepsFollowTheSwitchesAndTheTnc)
{
    struct Case {
        bool receiveCalls;
        bool tnc;
        QStringList steps;
    };
    const QString brk(QChar(3));
    // With both on, the TNC is given the station's own call sign again, after the break character
    // sent by itself. With both off, only the tray tip goes back to the program's name.
    const Case cases[] = {
        {true,
         true,
         {QStringLiteral("WAVE<2"), QStringLiteral("TNC<") + brk, QStringLiteral("TNC<MYCALL W1AW"),
          QStringLiteral("TIP<Quorvane-32")}},
        {false, false, {QStringLiteral("TIP<Quorvane-32")}},
    };
    for (const Case& c : cases) {
        station->switches.Receive_Mode.setValue(c.receiveCalls ? CheckBox::Checked : CheckBox::Unchecked);
        tncOpen = c.tnc;
        // This caller is refused, so leaving is tested without an admission, and each case adds
        // one Disconnect request to the count at the end.
        station->boxes.CallSign[0].setText(QStringLiteral("UNKNOWN"));
        // Cleared after the refusal, so the trace must equal the leaving steps exactly; a receive
        // list line would fail it too.
        trace.clear();
        const QByteArray before = log();
        station->link.Reset_Link();
        EXPECT_EQ(trace, c.steps);
        // The line end directly after the word tells this entry from a refusal's, which goes on
        // with " User:".
        EXPECT_TRUE(log().mid(before.size()).contains("=Action:Disconnect\r\n"));
        EXPECT_EQ(panel(), QStringLiteral("Waiting...."));
        EXPECT_FALSE(admitted());
    }
    // Internet Phone is not told anything when the caller has gone.
    EXPECT_EQ(iphone->requests().count(QStringLiteral("Disconnect|")), 2); // the two refusals only
}

TEST_F(AdmissionFixture, aCallSignTheListCannotHoldIsRefusedNotWritten)
{
    method(Admission::QRZ);
    lookups[0].found = true;
    // In an INI file "=" ends the key and a leading "[" opens a section, so neither text could be
    // read back as an entry. The look-up is set to succeed, so the refusal can come only from the
    // call sign itself.
    for (const QString& cs : {QStringLiteral("K5=ABC"), QStringLiteral("[K5ABC")}) {
        station->boxes.CallSign[0].setText(cs);
        EXPECT_FALSE(admitted());
        EXPECT_FALSE(greeted());
        EXPECT_TRUE(lookups[0].asked.isEmpty());
        EXPECT_TRUE(log().contains("=Action:Disconnect User:" + cs.toLatin1()));
        EXPECT_FALSE(folder.exists(QStringLiteral("Users.INI")));
    }
    EXPECT_EQ(iphone->requests().count(QStringLiteral("Disconnect|")), 2);
    EXPECT_EQ(trace.filter(QStringLiteral("SYS:Callsign refused: ")).size(), 2);
}

// The caller leaves, or another one takes its place, while its run waits.
TEST_F(AdmissionFixture, aRunWhoseCallerChangedWhileItWaitedActsNoFurther)
{
    struct Case {
        const char* name;
        bool inLookUp;      // else inside the operator's question
        QString replacedBy; // empty: the caller has gone
    };
    const Case cases[] = {
        {"goneDuringLookUp", true, QString()},
        {"goneDuringQuestion", false, QString()},
        {"replacedDuringLookUp", true, QStringLiteral("N0XYZ")},
    };
    // Being listed, the replacing caller is admitted by the nested run without a look-up or a
    // question.
    listUser("N0XYZ", "Friend");
    method(Admission::QRZ);
    station->switches.Attended.setValue(CheckBox::Checked);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the caller left by the case before. The phone's requests are not cleared, so
        // each case counts from its own starting point.
        station->link.Reset_Link();
        trace.clear();
        const qsizetype before = iphone->requests().size();
        const auto change = [this, c] { station->boxes.CallSign[0].setText(c.replacedBy); };
        // Either way the waiting run would go on to admit K5ABC if it did not notice the change:
        // the look-up succeeds, or it fails and the operator says Yes.
        lookups[0].found = c.inLookUp; // found, or the question comes
        if (c.inLookUp) {
            // The fake drops this step before running it, so a nested look-up could not start it
            // again.
            lookups[0].during = change;
        } else {
            dialogs.whileOpen(change);
            dialogs.answerMessage(Dialogs::Answer::Yes);
        }

        station->boxes.CallSign[0].setText(Caller);
        const QStringList requests = iphone->requests().mid(before);

        // The overtaken run must not list its caller, whatever its look-up or the operator said.
        EXPECT_EQ(entry(Caller), QString());
        const bool replaced = !c.replacedBy.isEmpty();
        EXPECT_EQ(admitted(), replaced); // the nested run's decision stands
        EXPECT_EQ(requests.count(QStringLiteral("Connect|")), replaced ? 1 : 0);
        // The overtaken run must not refuse either, since a Disconnect would hit the caller who is
        // now there.
        EXPECT_EQ(requests.count(QStringLiteral("Disconnect|")), 0);
        EXPECT_EQ(countShown(QStringLiteral("SND:CONNECTED TO QUORVANE")), replaced ? 1 : 0);
        EXPECT_EQ(trace.contains(QStringLiteral("SND:INFO:You have connected to:W1AW")), replaced);
        EXPECT_FALSE(trace.contains(QStringLiteral("SYS:Caller FOUND in QRZ")));
        EXPECT_EQ(panel(), replaced ? QStringLiteral("CONNECTED TO:Friend") : QStringLiteral("Waiting...."));
    }
}

// While the operator's question is open, a second unlisted caller hands its question
// over, and then a listed caller takes its place before the box closes: the handed-over
// question is for a caller who has gone, and nobody is asked it.
TEST_F(AdmissionFixture, aHandedOverQuestionWhoseCallerWasReplacedIsNotAsked)
{
    listUser("N0XYZ", "Friend");
    // The look-up results stay false, so each unlisted caller gets as far as the operator's
    // question.
    method(Admission::QRZ);
    station->switches.Attended.setValue(CheckBox::Checked);
    dialogs.answerMessage(Dialogs::Answer::No);  // the first caller's question
    dialogs.answerMessage(Dialogs::Answer::Yes); // any question after it
    dialogs.whileOpen([this] {
        station->boxes.CallSign[0].setText(QStringLiteral("K1BBB"));
        // Two look-ups, K5ABC's and K1BBB's, prove that the second caller got as far as needing a
        // question. A failed ASSERT leaves only this lambda, not the test.
        ASSERT_EQ(lookups[0].asked.size(), 2);
        station->boxes.CallSign[0].setText(QStringLiteral("N0XYZ"));
        ASSERT_TRUE(admitted());
    });
    station->boxes.CallSign[0].setText(Caller);

    // The queued Yes must stay unused; asking about K1BBB would make this 2.
    EXPECT_EQ(dialogs.asked().size(), 1u) << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(entry(QStringLiteral("K1BBB")), QString());
    EXPECT_EQ(entry(Caller), QString());
    EXPECT_EQ(iphone->requests().count(QStringLiteral("Connect|")), 1);
    EXPECT_EQ(countShown(QStringLiteral("SND:CONNECTED TO QUORVANE")), 1);
    EXPECT_FALSE(trace.contains(QStringLiteral("SYS:Caller MANUALY Validated")));
    EXPECT_TRUE(admitted());
    EXPECT_EQ(station->boxes.CallSign[0].text(), QStringLiteral("N0XYZ"));
    EXPECT_EQ(panel(), QStringLiteral("CONNECTED TO:Friend"));
}

TEST_F(AdmissionFixture, aFailedListWriteEndsTheRunWithAnErrorLine)
{
    // A list just under the store's cap: it reads, but a new entry would pass the cap.
    QByteArray users = "[ValidUsers]\r\n";
    // 1 + 1021 + 2 = 1024 bytes, a line end included.
    const QByteArray comment = ';' + QByteArray(1021, 'x') + "\r\n";
    // Stops with more than 1024 and at most 2048 bytes left, so the last filler line always has a
    // positive length.
    while (users.size() + 2 * comment.size() < ProfileText::MaxFileBytes)
        users += comment;
    // The line is 3 bytes longer than its run of x, which brings the file to exactly 8 bytes under
    // the cap. The new entry "K5ABC=Validated thru UALR" needs 27 with its line end.
    users += ';' + QByteArray(ProfileText::MaxFileBytes - 8 - users.size() - 3, 'x') + "\r\n";
    folder.write(QStringLiteral("Users.INI"), users);
    method(Admission::UALR);
    lookups[2].found = true;
    station->boxes.CallSign[0].setText(Caller);
    const QStringList errors = trace.filter(QStringLiteral("SYS:ERROR="));
    ASSERT_EQ(errors.size(), 1) << trace.join(QLatin1Char('|')).toStdString();
    // "SYS:ERROR=" is 10 characters long, so some error text must follow it.
    EXPECT_GT(errors[0].size(), 10);
    // What came before stays done; nothing after it happens.
    EXPECT_TRUE(admitted());
    // The call is answered before the entry is written and the greeting comes after it, so a
    // failed write leaves a caller connected but not greeted, with the panel still showing the
    // call sign.
    EXPECT_TRUE(requested("Connect"));
    EXPECT_FALSE(requested("Disconnect"));
    EXPECT_FALSE(greeted());
    EXPECT_EQ(panel(), QStringLiteral("CONNECTED TO:K5ABC"));
}

} // namespace
