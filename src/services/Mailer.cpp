#include "services/Mailer.h"

#include "platform/core/MousePointer.h"
#include "services/MailBody.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"

#include <QScopeGuard>

namespace {
const QString MainFile = QStringLiteral("Quorvane.INI");
const QString Section = QStringLiteral("EMAIL");
// Indexed like EM, so the order of the keys must follow the order of the boxes.
const QString Keys[Mailer::Boxes] = {QStringLiteral("FROM"), QStringLiteral("TO"), QStringLiteral("SUBJECT"),
                                     QStringLiteral("BODY"), QStringLiteral("SERVER")};
constexpr int BodyBox = 3;
} // namespace

Mailer::Mailer(Settings& settings, ReceiveList& receive, const TextBox& localCallSign, EventPass& events,
               MousePointer& pointer, MailerConfig config)
    : EMAIL(events), settings_(settings), receive_(receive), localCallSign_(localCallSign), pointer_(pointer),
      config_(std::move(config))
{
    EM[1].setEnabled(false);
    EM[2].setEnabled(false);
    for (int i = 0; i < Boxes; ++i)
        connect(&EM[i], &TextBox::changed, this, [this, i] { EM_Change(i); });
    connect(&MailBn, &Button::clicked, this, &Mailer::MailBn_Click);
}

void Mailer::Load_EMail_Fields()
{
    EM[0].setText(settings_.Read_INI(MainFile, Section, Keys[0], config_.defaultFrom));
    EM[1].setText(config_.feedbackTo);
    // The call sign is read at this moment; a later change of it shows only after the next load.
    EM[2].setText(QStringLiteral("INTERNAL EMail From - ") + localCallSign_.text());
    // The default needs no encoding.
    EM[3].setText(MailBody::decode(
        settings_.Read_INI(MainFile, Section, Keys[BodyBox], QStringLiteral("My Message to developer."))));
    EM[4].setText(settings_.Read_INI(MainFile, Section, Keys[4], QStringLiteral("0.0.0.0")));
}

void Mailer::EM_Change(int index)
{
    if (index < 0 || index >= Boxes)
        return;
    const QString& text = EM[index].text();
    settings_.Write_INI(MainFile, Section, Keys[index], index == BodyBox ? MailBody::encode(text) : text);
}

void Mailer::MailBn_Click()
{
    // A press while the server is still answering (events run meanwhile) is ignored.
    if (sending_)
        return;
    sending_ = true;
    // Clears the flag on every way out; left set, it would make each later press return at once.
    const auto done = qScopeGuard([this] { sending_ = false; });
    const MousePointer::Hourglass hourglass(pointer_);
    // The first failing step ends the send; its text is shown.
    auto send = [this] {
        if (!EMAIL.setWinsockLoaded(true))
            return false;
        EMAIL.setMailServer(EM[4].text());
        if (!EMAIL.setAction(SmtpClient::Connect))
            return false;
        EMAIL.setMailFrom(EM[0].text());
        EMAIL.setSendTo(EM[1].text());
        EMAIL.setSubject(EM[2].text());
        EMAIL.setMessageText(EM[3].text());
        // The && stops at the first failure: a failed Send skips Disconnect, and a failed
        // Disconnect also counts as an error.
        return EMAIL.setAction(SmtpClient::Send) && EMAIL.setAction(SmtpClient::Disconnect);
    };
    if (send())
        receive_.Show_Receive(QStringLiteral("SYS:EMail Sent to ") + EM[1].text());
    else
        receive_.Show_Receive(QStringLiteral("SYS:EMail Error - ") + EMAIL.error());
    // Runs after both outcomes, because a failed step returns before Disconnect, and only once the
    // error text has been read.
    EMAIL.setWinsockLoaded(false);
}

void Mailer::Unload_Mailer()
{
    EMAIL.setWinsockLoaded(false);
}
