#pragma once

#include "platform/core/Control.h"

#include <QString>

// A caption shown to the operator (labels, status-bar panels).
class Label : public Control {
    Q_OBJECT
public:
    using Control::Control;

    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);

Q_SIGNALS:
    void changed();

private:
    QString caption_;
};
