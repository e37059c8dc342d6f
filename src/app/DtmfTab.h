#pragma once

#include <QWidget>

class Tones;

// The "DTMF" tab: the device list "DTMF (MIDI) Device", the "Available" box and the
// keypad of sixteen buttons in four rows (1 2 3 A / 4 5 6 B / 7 8 9 C / * 0 # D).
class DtmfTab final : public QWidget {
    Q_OBJECT
public:
    explicit DtmfTab(Tones& tones, QWidget* parent = nullptr);
};
