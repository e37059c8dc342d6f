/*
 * Lays out the mail form and binds its boxes and send button to the Mailer's controls. Box i has
 * caption i, control EM[i] and object name "EM" plus i, so the order of the captions has to follow
 * the order of the Mailer's array.
 */
#include "app/FeedbackTab.h"

#include "app/Bind.h"
#include "services/Mailer.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FeedbackTab::FeedbackTab(Mailer& mailer, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("E-Mailer"));
    auto* form = new QFormLayout(frame);
    const char* const captions[Mailer::Boxes] = {"From:", "To:", "Subject:", "Body Text:", "SMTP Server:"};
    for (int i = 0; i < Mailer::Boxes; ++i) {
        QWidget* box = nullptr;
        // Index 3 is the body, which needs several lines and so another widget and another Bind
        // call; the others are single-line edits.
        if (i == 3) {
            auto* body = new QPlainTextEdit;
            body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            Bind::textArea(body, mailer.EM[i]);
            box = body;
        } else {
            auto* line = new QLineEdit;
            Bind::text(line, mailer.EM[i]);
            box = line;
        }
        box->setObjectName(QStringLiteral("EM%1").arg(i));
        form->addRow(QLatin1String(captions[i]), box);
    }
    auto* send = new QPushButton(mailer.MailBn.caption());
    send->setObjectName(QStringLiteral("MailBn"));
    Bind::button(send, mailer.MailBn);
    // The empty label keeps the button in the column of the boxes.
    form->addRow(QString(), send);
    column->addWidget(frame);
    column->addStretch();
}
