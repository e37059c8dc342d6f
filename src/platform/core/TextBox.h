#pragma once

#include "platform/core/Control.h"

#include <QString>

// A text box. changed() runs only when the text really changes; its handlers run
// synchronously inside setText(), before it returns. textSet() comes just before it,
// for the views: a view shows the new text even while a handler of changed() waits.
class TextBox : public Control {
    Q_OBJECT
public:
    using Control::Control;

    const QString& text() const { return text_; }
    void setText(const QString& text);

Q_SIGNALS:
    void textSet();
    void changed();

private:
    QString text_;
};
