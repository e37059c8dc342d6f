#pragma once

#include "platform/core/Control.h"

#include <QString>

// A push button or menu item; click() is what the operator's press does.
class Button : public Control {
    Q_OBJECT
public:
    explicit Button(QString caption = {}, QObject* parent = nullptr)
        : Control(parent), caption_(std::move(caption))
    {
    }

    const QString& caption() const { return caption_; }
    // A disabled button ignores the press.
    void click()
    {
        if (enabled())
            Q_EMIT clicked();
    }

Q_SIGNALS:
    void clicked();

private:
    QString caption_;
};
