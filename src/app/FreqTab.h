#pragma once

#include <QWidget>

class BandTable;

// The "Freq." tab: the lines of the radio file `FrqLst` and its pop-up menu "Freq"
// with "Add" and "Edit". The right click does not move the selection: Edit works on
// the line selected before.
class FreqTab final : public QWidget {
    Q_OBJECT
public:
    FreqTab(BandTable& bands, QWidget* parent = nullptr);
};
