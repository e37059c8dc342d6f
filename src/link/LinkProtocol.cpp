#include "link/LinkProtocol.h"

#include "link/LinkBoxes.h"
#include "link/LinkConnections.h"
#include "platform/core/CheckBox.h"
#include "platform/core/Dialogs.h"
#include "shell/ReceiveList.h"
#include "shell/StationState.h"

namespace {
const QString NotAttended = QStringLiteral("INFO:SYSTEM NOT ATTENDED.");

// The argument of a prefixed line: everything after its first colon, untrimmed.
QString argument(const QString& line, QLatin1String prefix)
{
    return line.mid(prefix.size());
}

// Counts a box as open for as long as it waits.
struct OpenBox {
    explicit OpenBox(int& count) : count_(count) { ++count_; }
    ~OpenBox() { --count_; }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
    int& count_;
};
} // namespace

LinkProtocol::LinkProtocol(LinkBoxes& boxes, StationState& state, ReceiveList& receive, LinkConnections& link,
                           const CheckBox& Attended, Dialogs& dialogs)
    : boxes_(boxes), state_(state), receive_(receive), link_(link), attended_(Attended), dialogs_(dialogs)
{
}

void LinkProtocol::Show(const QString& line)
{
    receive_.Show_Receive(QStringLiteral("RCV:") + line);
}

bool LinkProtocol::attended() const
{
    return attended_.value() == CheckBox::Checked;
}

void LinkProtocol::Link_Receive(const QString& line)
{
    static constexpr QLatin1String Tnc("TNC:");
    static constexpr QLatin1String TncCmd("TNCCMD:");
    static constexpr QLatin1String MsgBox("MSGBOX:");
    static constexpr QLatin1String InputBox("INPUTBOX:");
    static constexpr QLatin1String CallSign("CALLSIGN:");
    static constexpr QLatin1String Dtmf("DTMF:");
    static constexpr QLatin1String Rad("RAD:");

    // The tests run in this order; the first that matches decides. No prefix begins
    // another, so a test whose first letter differs from the line's is skipped
    // (this runs for every line a peer sends).
    const char16_t first = line.isEmpty() ? u'\0' : line.front().unicode();
    if (first == u'T' && line.startsWith(Tnc)) {
        Show(line);
        if (state_.Caller_Admitted)
            devices.tnc(argument(line, Tnc));
    } else if (first == u'T' && line.startsWith(TncCmd)) {
        Show(line);
        // Ctrl-C: the TNC turns it into its break (command mode, disconnect).
        if (state_.Caller_Admitted)
            devices.tnc(QString(QChar(3)));
    } else if (first == u'M' && line.startsWith(MsgBox)) {
        if (!state_.Caller_Admitted)
            Show(line);
        else
            Message_Box(argument(line, MsgBox));
    } else if (first == u'I' && line.startsWith(InputBox)) {
        if (!state_.Caller_Admitted)
            Show(line);
        else
            Input_Box(argument(line, InputBox));
    } else if (first == u'C' && line.startsWith(CallSign)) {
        // A change of the box starts caller admission, which runs to its end here.
        boxes_.CallSign[0].setText(argument(line, CallSign));
    } else if (first == u'D' && line.startsWith(Dtmf)) {
        Show(line);
        link_.Send_Link_Message(QStringLiteral("INFO:RADIO Command Received but not processed."));
        link_.Send_Link_Message(QStringLiteral("INFO:Work In Progress for this function."));
    } else if (first == u'R' && line.startsWith(Rad)) {
        Show(line);
        if (state_.Caller_Admitted)
            devices.tone(argument(line, Rad));
    } else {
        Show(line);
    }
}

void LinkProtocol::Message_Box(const QString& text)
{
    if (!attended() || openBoxes_ >= MaxOpenBoxes) {
        link_.Send_Link_Message(NotAttended);
        return;
    }
    const Asker from = asker();
    {
        const OpenBox open(openBoxes_);
        dialogs_.messageBox(text, Dialogs::Buttons::Ok, QString());
    }
    sendAnswer(from, QStringLiteral("INFO:Message was received."));
}

void LinkProtocol::Input_Box(const QString& prompt)
{
    if (!attended() || openBoxes_ >= MaxOpenBoxes) {
        link_.Send_Link_Message(NotAttended);
        return;
    }
    const Asker from = asker();
    std::optional<QString> answer;
    {
        const OpenBox open(openBoxes_);
        answer = dialogs_.inputBox(prompt, QStringLiteral("Remote Question:"), QString());
    }
    sendAnswer(from, QStringLiteral("INFO:Response>") + answer.value_or(QString()));
}

LinkProtocol::Asker LinkProtocol::asker() const
{
    return Asker{link_.lineSource(), boxes_.CallSign[0].text()};
}

void LinkProtocol::sendAnswer(const Asker& from, const QString& text)
{
    // The box waited for the operator; meanwhile the asker may have gone and another
    // peer taken the link (perhaps under the same call sign). The answer is then sent
    // to nobody, and the operator is told so.
    const bool sameCaller = state_.Caller_Admitted && boxes_.CallSign[0].text() == from.callSign;
    if (sameCaller && link_.isLinked(from.source))
        link_.Send_Link_Message(text);
    else
        receive_.Show_Receive(AnswerNotSent);
}
