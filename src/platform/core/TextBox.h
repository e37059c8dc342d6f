#pragma once

#include "platform/core/Control.h"

#include <QString>

// A text box. changed() runs only when the text really changes; its handlers run
// synchronously inside setText(), before it returns.
class TextBox : public Control {
    Q_OBJECT
public:
    using Control::Control;

    const QString& text() const { return text_; }
    void setText(const QString& text);

Q_SIGNALS:
    void changed();

private:
    QString text_;
};
