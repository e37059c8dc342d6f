#pragma once

#include <QWidget>

class CheckBox;
class SerialPanel;

// The "Radio" and the "TNC" tab: one serial settings panel, its "Available" box and,
// on the TNC tab, the "View All traffic in receive area" box. prefix names the
// widgets ("RAD", "TNC").
class SerialTab final : public QWidget {
    Q_OBJECT
public:
    SerialTab(SerialPanel& panel, const QString& prefix, CheckBox* view = nullptr, QWidget* parent = nullptr);
};
