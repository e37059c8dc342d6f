/*
 * Tests what the station does with the lines a linked peer sends: show them, answer them, hand
 * them to the TNC or tone hooks, or raise a dialog. A line goes from the peer's socket through the
 * fixture's Link_Receive hook, which records it in dispatched, to LinkProtocol, and answers return
 * on the same link. Remote commands depend on state.Caller_Admitted, and the dialogs also on
 * Attended, so tests set these first. Events keep running while a box is open or a tone sounds,
 * which is why several tests drive the peer from inside a dialog or tone callback.
 */
#include "ProtocolFixture.h"

namespace {

using Protocol = ProtocolFixture;

// The text and order of these two answers matter beyond the DTMF test: the fixture's answersTo
// sends a "DTMF:" line last, waits for the second answer and cuts both from the end of what it
// returns.
const QString DtmfFirst = QStringLiteral("INFO:RADIO Command Received but not processed.");
const QString DtmfSecond = QStringLiteral("INFO:Work In Progress for this function.");

TEST_F(Protocol, chatTypedInLowerCaseIsShownInUpperCase)
{
    // The outer blanks are dropped and the whole line, text included, is raised to upper case.
    send("  chat:Hello there  ");
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("RCV:CHAT:HELLO THERE")); }));
}

TEST_F(Protocol, dtmfLineIsShownAndAnsweredWithTwoLines)
{
    send("dtmf:7");
    EXPECT_EQ(received(2), (QStringList{DtmfFirst, DtmfSecond}));
    EXPECT_TRUE(shown(QStringLiteral("RCV:DTMF:7")));
    EXPECT_TRUE(shown(QStringLiteral("SND:") + DtmfSecond));
}

TEST_F(Protocol, remoteCommandsActOnlyForAnAdmittedPeer)
{
    // Checked for all cases, so that the MSGBOX and INPUTBOX lines stay without effect for want of
    // admission and not because nobody attends.
    Attended.setValue(CheckBox::Checked);
    struct Case {
        QByteArray line;
        bool admitted;
        // "TNC:" passes on its text in upper case; "TNCCMD:" sends a single Ctrl-C character and
        // drops the text after the colon.
        QStringList tnc;
        // "RAD:" passes its text with the length from the fixture's DTMF_Tone_Len, 1550.
        QList<QPair<QString, int>> tones;
    } cases[] = {
        {"TNC:conn w1aw", true, {QStringLiteral("CONN W1AW")}, {}},
        // Its fourth character is no colon: never the "TNC:" test.
        {"TNCCMD:conn", true, {QString(QChar(3))}, {}},
        {"RAD:5", true, {}, {{QStringLiteral("5"), 1550}}},
        {"RAD:60", true, {}, {{QStringLiteral("60"), 1550}}},
        {"TNC:conn w1aw", false, {}, {}},
        {"TNCCMD:", false, {}, {}},
        {"RAD:5", false, {}, {}},
        {"MSGBOX:hello", false, {}, {}},
        {"INPUTBOX:name?", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString() + (c.admitted ? " admitted" : " not admitted"));
        state.Caller_Admitted = c.admitted;
        tncTexts.clear();
        tones.clear();
        // This also waits for the closing DTMF answers, so the line has been dispatched before the
        // recorders are compared.
        EXPECT_TRUE(answersTo({c.line}).isEmpty());
        // The line is shown whether or not the peer is admitted; only its effect depends on that.
        EXPECT_TRUE(shown(QStringLiteral("RCV:") + QString::fromLatin1(c.line).toUpper()));
        EXPECT_EQ(tncTexts, c.tnc);
        EXPECT_EQ(tones, c.tones);
    }
    EXPECT_TRUE(dialogs.asked().empty());
    // "RAD:" lines go to DTMF_Play, not to RAD_Send.
    EXPECT_TRUE(radioTexts.isEmpty());
}

TEST_F(Protocol, messageFromAnAdmittedPeerIsRaisedAndAnsweredAfterOk)
{
    state.Caller_Admitted = true;
    Attended.setValue(CheckBox::Checked);
    // Starts as true so that the check below fails if the callback does not run.
    bool answeredWhileOpen = true;
    dialogs.whileOpen([&] { answeredWhileOpen = shown(QStringLiteral("SND:INFO:Message was received.")); });
    send("msgbox:Call me at 8");
    EXPECT_EQ(received(1), QStringList{QStringLiteral("INFO:Message was received.")});
    ASSERT_EQ(dialogs.asked().size(), 1u);
    // The request is matched in lower case too, and its text reaches the box in upper case.
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("CALL ME AT 8"));
    EXPECT_EQ(dialogs.asked()[0].buttons, Dialogs::Buttons::Ok);
    EXPECT_FALSE(answeredWhileOpen);
    // Nothing of the request itself is shown.
    for (const QString& line : receive.Rcv.items())
        EXPECT_FALSE(line.contains(QLatin1String("MSGBOX"))) << line.toStdString();
}

TEST_F(Protocol, questionIsAskedAndItsAnswerOrNothingGoesBack)
{
    state.Caller_Admitted = true;
    Attended.setValue(CheckBox::Checked);
    // The first question gets a text and the second none. Both are answered: without a text the
    // line ends right after "Response>".
    dialogs.answerInput(QStringLiteral("Forty two"));
    dialogs.answerInput(std::nullopt);
    send("inputbox:Your name?");
    send("INPUTBOX:And now?");
    // The operator's answer keeps its case, unlike the question.
    EXPECT_EQ(received(2),
              (QStringList{QStringLiteral("INFO:Response>Forty two"), QStringLiteral("INFO:Response>")}));
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("YOUR NAME?"));
    EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("Remote Question:"));
    EXPECT_EQ(dialogs.asked()[0].proposed, QString());
    EXPECT_FALSE(shown(QStringLiteral("RCV:INPUTBOX:YOUR NAME?")));
}

TEST_F(Protocol, notAttendedAnswersAtOnceAndRaisesNothing)
{
    // Attended keeps its initial unchecked state. An admitted peer then gets a refusal for each
    // request, while one that is not admitted gets no answer at all.
    state.Caller_Admitted = true;
    const QString notAttended = QStringLiteral("INFO:SYSTEM NOT ATTENDED.");
    EXPECT_EQ(answersTo({"MSGBOX:hello", "INPUTBOX:name?"}), (QStringList{notAttended, notAttended}));
    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_FALSE(shown(QStringLiteral("RCV:MSGBOX:HELLO")));
}

TEST_F(Protocol, linesArrivingWhileABoxIsOpenAreDispatchedNested)
{
    state.Caller_Admitted = true;
    Attended.setValue(CheckBox::Checked);
    bool chatWhileOpen = false;
    QStringList answeredWhileOpen;
    // This runs before messageBox returns, so whatever is dispatched here is handled inside the
    // handler of the MSGBOX line.
    dialogs.whileOpen([&] {
        send("CHAT:during the box");
        send("DTMF:");
        chatWhileOpen = waitFor([&] { return shown(QStringLiteral("RCV:CHAT:DURING THE BOX")); });
        // Takes the two DTMF answers off the stream now, which leaves the box's own answer as the
        // next line for received(1) below.
        answeredWhileOpen = received(2);
    });
    send("MSGBOX:wait");
    EXPECT_EQ(received(1), QStringList{QStringLiteral("INFO:Message was received.")});
    EXPECT_TRUE(chatWhileOpen);
    EXPECT_EQ(answeredWhileOpen, (QStringList{DtmfFirst, DtmfSecond}));
}

// Boxes that a peer raises nest; past the limit a further one is refused at once.
class NestingDialogs final : public Dialogs {
public:
    std::function<void(int depth)> inside;
    // Counts boxes opened and is not lowered when one closes. It equals the depth here because
    // each further box opens inside the one before.
    int opened = 0;
    Answer messageBox(const QString&, Buttons, const QString&, Icon) override
    {
        const int depth = ++opened;
        // The hook runs before the answer is returned, which keeps this box open while it waits
        // for the next.
        if (inside)
            inside(depth);
        return Answer::Ok;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> openFileName(const QString&, const QString&, const QString&) override
    {
        return {};
    }
};

TEST_F(Protocol, aPeerCannotStackBoxesWithoutBound)
{
    NestingDialogs nesting;
    // The fixture's Link_Receive hook reaches the protocol through this member, so incoming lines
    // go to the new object at once. Its device hooks are not set, so this test sends nothing but
    // MSGBOX lines.
    protocol = std::make_unique<LinkProtocol>(boxes, state, receive, *link, Attended, nesting);
    state.Caller_Admitted = true;
    Attended.setValue(CheckBox::Checked);
    // Each box asks for one more and waits until a deeper box has opened or the refusal has come.
    // At the limit the refusal ends the innermost wait, and the boxes then return from the inside
    // out.
    nesting.inside = [&](int depth) {
        send("MSGBOX:again");
        EXPECT_TRUE(waitFor([&] {
            // What is read while waiting is kept in fromStation, where received() below picks it
            // up.
            fromStation += peer->readAll();
            return nesting.opened > depth || fromStation.contains("NOT ATTENDED");
        }));
    };
    send("MSGBOX:first");
    // With a limit of N the peer sends N + 1 requests, the first and one from each box. The last
    // is refused while all N boxes are open, so the refusal comes first and the N confirmations
    // follow.
    QStringList expected{QStringLiteral("INFO:SYSTEM NOT ATTENDED.")};
    for (int i = 0; i < LinkProtocol::MaxOpenBoxes; ++i)
        expected << QStringLiteral("INFO:Message was received.");
    EXPECT_EQ(received(int(expected.size())), expected);
    EXPECT_EQ(nesting.opened, LinkProtocol::MaxOpenBoxes);
}

TEST_F(Protocol, callSignLineSetsTheRemoteBoxOncePerChange)
{
    int changes = 0;
    // The box signals real changes only. Both lines come down to the same text, so the second one
    // must not count.
    QObject::connect(&boxes.CallSign[0], &TextBox::changed, [&] { ++changes; });
    send("CALLSIGN: k5abc");
    send("callsign: K5ABC");
    // These lines are neither answered nor shown, so the count of dispatched lines is the sign
    // that both were handled.
    ASSERT_TRUE(dispatchedCount(2));
    // The blank after the colon belongs to the value; only blanks around the whole line are
    // dropped.
    EXPECT_EQ(boxes.CallSign[0].text(), QStringLiteral(" K5ABC"));
    EXPECT_EQ(changes, 1);
    for (const QString& line : receive.Rcv.items())
        EXPECT_FALSE(line.startsWith(QLatin1String("RCV:"))) << line.toStdString();
}

TEST_F(Protocol, everyChangeOfTheRemoteCallSignEndsTheAdmission)
{
    state.Caller_Admitted = true;
    // Called directly, without the socket, so the effect can be checked on the next line.
    protocol->Link_Receive(QStringLiteral("CALLSIGN:W1AW"));
    EXPECT_FALSE(state.Caller_Admitted);

    state.Caller_Admitted = true;
    protocol->Link_Receive(QStringLiteral("CALLSIGN:W1AW"));
    EXPECT_TRUE(state.Caller_Admitted) << "the same call sign again changes nothing";

    protocol->Link_Receive(QStringLiteral("CALLSIGN:K5ABC"));
    EXPECT_FALSE(state.Caller_Admitted);

    state.Caller_Admitted = true;
    // A reset ends the admission without any line from the peer.
    link->Reset_Link();
    EXPECT_FALSE(state.Caller_Admitted);
}

TEST_F(Protocol, infoAndRadioRequestLinesAreOnlyShown)
{
    // Admitted, so that a missing effect is due to the lines themselves. The empty line is
    // dispatched as well and shown as a bare "RCV:".
    state.Caller_Admitted = true;
    EXPECT_TRUE(answersTo({"INFO:Message was received.", "FREQUENCY|145.500", ""}).isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("RCV:INFO:MESSAGE WAS RECEIVED.")));
    EXPECT_TRUE(shown(QStringLiteral("RCV:FREQUENCY|145.500")));
    EXPECT_TRUE(shown(QStringLiteral("RCV:")));
    EXPECT_TRUE(tncTexts.isEmpty());
    EXPECT_TRUE(radioTexts.isEmpty());
    EXPECT_TRUE(tones.isEmpty());
}

// The operator answers after the peer that asked has gone and another has taken the
// link, perhaps under the same call sign: the answer goes to nobody, and the operator
// is told so.
TEST_F(Protocol, aRemoteBoxIsAnsweredOnlyToThePeerThatAsked)
{
    Attended.setValue(CheckBox::Checked);
    struct Case {
        QByteArray request;
        QString answer;
        bool askerLeaves;
        QByteArray next;   // the call sign of the peer that takes the link over
        bool nextAdmitted; // that peer is admitted too
    } cases[] = {
        {"INPUTBOX:What is the repeater password?",
         QStringLiteral("INFO:Response>hunter2"),
         false,
         {},
         false},
        {"INPUTBOX:What is the repeater password?", QStringLiteral("INFO:Response>hunter2"), true, "evil",
         false},
        {"INPUTBOX:What is the repeater password?", QStringLiteral("INFO:Response>hunter2"), true, "evil",
         true},
        {"INPUTBOX:What is the repeater password?", QStringLiteral("INFO:Response>hunter2"), true, "peer1",
         true},
        {"MSGBOX:Call me", QStringLiteral("INFO:Message was received."), true, "evil", false},
        {"MSGBOX:Call me", QStringLiteral("INFO:Message was received."), true, "evil", true},
        {"MSGBOX:Call me", QStringLiteral("INFO:Message was received."), true, "peer1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.toStdString() + (c.askerLeaves ? " asker leaves" : " asker stays") +
                     ", next " + c.next.toStdString() + (c.nextAdmitted ? " admitted" : ""));
        // The cases share one fixture. The reset ends the links of the case before, and the
        // cleared records keep shown() and dispatchedCount() from matching its lines.
        link->Reset_Link();
        receive.Rcv.clear();
        dispatched.clear();
        fromStation.clear();
        peer = linkedPeer(fromStation);
        send("CALLSIGN:peer1");
        ASSERT_TRUE(dispatchedCount(1));
        // Set only after the CALLSIGN line was dispatched, because a changed call sign ends the
        // admission.
        state.Caller_Admitted = true;

        // Declared outside the callback because the second peer must stay linked after the box has
        // closed.
        std::unique_ptr<QTcpSocket> next;
        QByteArray fromNext;
        dialogs.answerInput(QStringLiteral("hunter2"));
        // An ASSERT that fails in here leaves the callback alone and not the test, so the body
        // checks next again before using it.
        dialogs.whileOpen([&] {
            if (!c.askerLeaves)
                return;
            peer->disconnectFromHost();
            // The station must have noticed that the asker left before the next peer links.
            ASSERT_TRUE(waitFor([&] { return !link->IPD.isConnected(1); }));
            next = linkedPeer(fromNext);
            next->write("CALLSIGN:" + c.next + "\n\r");
            const QString callSign = QString::fromLatin1(c.next).toUpper();
            ASSERT_TRUE(waitFor([&] { return boxes.CallSign[0].text() == callSign; }));
            // Set after the call sign has arrived, which would undo it. The cases with "peer1"
            // admitted show that neither the call sign nor the admission makes a new peer the one
            // that asked.
            state.Caller_Admitted = c.nextAdmitted;
        });
        send(c.request);
        if (!c.askerLeaves) {
            EXPECT_EQ(received(1), QStringList{c.answer});
            EXPECT_TRUE(shown(QStringLiteral("SND:") + c.answer));
            EXPECT_FALSE(shown(LinkProtocol::AnswerNotSent));
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return shown(LinkProtocol::AnswerNotSent); }));
        EXPECT_FALSE(shown(QStringLiteral("SND:") + c.answer)) << "shown as sent";
        // What the next peer receives up to the answers of a line of its own.
        ASSERT_TRUE(next);
        // A stray answer would have been written before the answers to this line, so once those
        // are in, its absence from fromNext is conclusive.
        next->write("DTMF:\n\r");
        ASSERT_TRUE(waitFor([&] {
            fromNext += next->readAll();
            return fromNext.contains("INFO:Work In Progress for this function.\n\r");
        }));
        EXPECT_FALSE(fromNext.contains(c.answer.toLatin1())) << fromNext.toStdString();
        EXPECT_TRUE(link->Resend_Message.isEmpty() || !link->Resend_Message.contains(c.answer));
    }
}

// A tone lets events run while it sounds; lines that wait meanwhile are dispatched in
// its passes, and a further tone request among them finds the tone busy.
TEST_F(Protocol, linesOfOneReadAreDispatchedDuringATonesPassesInTheirOrder)
{
    state.Caller_Admitted = true;
    bool busy = false;
    QStringList played;
    // Stays -1 until the first tone ends, so later tones cannot overwrite the count.
    qsizetype dispatchedByToneEnd = -1;
    // Stands in for a tone that runs events while it sounds. Lines dispatched in its passes call
    // it again; those calls find busy set and return at once, so their keys are dropped and not
    // queued.
    protocol->devices.DTMF_Play = [&](const QString& text, int) {
        if (busy)
            return;
        busy = true;
        played << text;
        for (int pass = 0; pass < 100; ++pass)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
        if (dispatchedByToneEnd < 0)
            dispatchedByToneEnd = dispatched.size();
        busy = false;
    };
    // Ten "RAD:" lines and one "CHAT:" line go out in a single write. "RAD:0" starts the tone, and
    // the other ten are dispatched before it ends, so the count at its end is 11.
    QByteArray burst;
    QStringList expected;
    for (int key = 0; key <= 9; ++key) {
        burst += "RAD:" + QByteArray::number(key) + "\n\r";
        expected << QStringLiteral("RAD:%1").arg(key);
    }
    burst += "CHAT:end\n\r";
    expected << QStringLiteral("CHAT:END");
    peer->write(burst);
    // Waiting for busy to clear as well makes sure the tone has returned and its count is stored.
    ASSERT_TRUE(waitFor([&] { return dispatched.size() >= expected.size() && !busy; }));
    EXPECT_EQ(dispatched, expected);
    EXPECT_EQ(played, QStringList{QStringLiteral("0")});
    EXPECT_EQ(dispatchedByToneEnd, expected.size());
}

} // namespace
