#pragma once

#include "app/ViewFrame.h"

#include <QObject>

class ComboBox;
class QComboBox;

// The one binding of a combo widget to its ComboBox: the typed text follows at once;
// the list and the choice follow at most once per screen frame (a list filled line by
// line is filled into the widget once), long lines shown cut as in the list views.
// What the operator types or chooses goes into the control at once.
class ComboBinding final : public QObject {
    Q_OBJECT
public:
    // A child of widget; it fills the widget from the control now.
    ComboBinding(QComboBox* widget, ComboBox& combo);

private:
    void update();

    QComboBox* widget_;
    ComboBox& combo_;
    ViewFrame frame_;
    bool refill_ = true;
};
