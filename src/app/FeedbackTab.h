#pragma once

#include <QWidget>

class Mailer;

// The "Feedback" tab: the frame "E-Mailer" with the boxes EM(0)..EM(4) and "Send".
class FeedbackTab final : public QWidget {
    Q_OBJECT
public:
    explicit FeedbackTab(Mailer& mailer, QWidget* parent = nullptr);
};
