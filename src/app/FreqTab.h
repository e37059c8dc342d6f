#pragma once

#include <QWidget>

class BandTable;
class QListWidget;

// The "Freq." tab: the lines of the radio file `FrqLst` and its pop-up menu "Freq"
// with "Add" and "Edit". The right button does not move the selection: Edit works on
// the line selected before.
class FreqTab final : public QWidget {
    Q_OBJECT
public:
    FreqTab(BandTable& bands, QWidget* parent = nullptr);

protected:
    // Keeps the right button's presses, releases and drags from the list, which
    // would select the line under the mouse; the pop-up still opens.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* lines_;
};
