#pragma once

#include "platform/core/Button.h"
#include "platform/core/TextBox.h"
#include "platform/smtp/SmtpClient.h"
#include "services/MailerConfig.h"

#include <QObject>

class EventPass;
class MousePointer;
class ReceiveList;
class Settings;

// The "Feedback" tab's mailer: the boxes EM[0] "From:", EM[1] "To:" (fixed), EM[2]
// "Subject:" (fixed), EM[3] "Body Text:", EM[4] "SMTP Server:", each stored under its
// key of section "EMAIL" in "Quorvane.INI" at every change, and the button "Send".
// The body is stored encoded (MailBody), so that its lines read back as typed.
// The send runs its SMTP actions in order; the window's events run while the server
// answers (handlers may run nested in MailBn_Click).
class Mailer : public QObject {
    Q_OBJECT
public:
    static constexpr int Boxes = 5;

    Mailer(Settings& settings, ReceiveList& receive, const TextBox& localCallSign, EventPass& events,
           MousePointer& pointer, MailerConfig config);

    TextBox EM[Boxes];
    Button MailBn{QStringLiteral("Send")};
    SmtpClient EMAIL;

    void Load_EMail_Fields();
    void EM_Change(int index);
    void MailBn_Click();
    // The unload step: a send still talking to the server ends at once and its
    // session is closed. May run nested inside MailBn_Click.
    void Unload_Mailer();

private:
    Settings& settings_;
    ReceiveList& receive_;
    const TextBox& localCallSign_;
    MousePointer& pointer_;
    MailerConfig config_;
    bool sending_ = false;
};
