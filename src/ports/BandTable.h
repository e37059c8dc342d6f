#pragma once

#include "platform/core/Button.h"
#include "platform/core/ListBox.h"

#include <QObject>
#include <QString>

class Dialogs;
class EventPass;
class ReceiveList;
class Settings;
struct StationState;

// The "Freq." tab: the radio file line by line in FrqLst, and its pop-up menu "Freq"
// with "Add" (a band section with default values) and "Edit" (the value of the
// selected key line). A band is a section named by the band in upper case, holding
// Low and High (hertz), RXTX ("RX", or with "TX" when transmitting is allowed) and
// MODE (mode names each followed by "|"); it exists while its MODE is not empty.
// Add and Edit ask the operator through modal boxes, so handlers may run nested.
class BandTable : public QObject {
    Q_OBJECT
public:
    BandTable(Settings& settings, StationState& state, Dialogs& dialogs, EventPass& events,
              ReceiveList& receive);

    ListBox FrqLst;
    Button FrqAdd{QStringLiteral("Add")};
    Button FrqEdit{QStringLiteral("Edit")};

    // Refills the list from the radio file (empty when there is none), the first
    // line selected.
    void Load_Freq_List();
    void FrqAdd_Click();
    void FrqEdit_Click();

private:
    QString path() const;

    Settings& settings_;
    StationState& state_;
    Dialogs& dialogs_;
    EventPass& events_;
    ReceiveList& receive_;
};
