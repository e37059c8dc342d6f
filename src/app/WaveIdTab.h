#pragma once

#include <QWidget>

class CosDetector;
class WaveId;

// The "Wave Id" tab: "Available", and in the frame "Wave Options" the Id, Hello and
// Bye wave rows with "Play" and "Select", the "CW Id" frame, the "Id Interval"
// slider with its label and "COS Busy Detection".
class WaveIdTab final : public QWidget {
    Q_OBJECT
public:
    WaveIdTab(WaveId& wave, CosDetector& cos, QWidget* parent = nullptr);
};
