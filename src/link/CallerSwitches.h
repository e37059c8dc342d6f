#pragma once

#include "platform/core/CheckBox.h"

#include <QObject>

class Settings;
struct LinkBoxes;

// The two switches of caller admission, "System &Attended" and "Receive Calls",
// and the storing of the local call sign: each is saved the moment it changes.
class CallerSwitches : public QObject {
    Q_OBJECT
public:
    CallerSwitches(Settings& settings, LinkBoxes& boxes);

    CheckBox Attended;
    CheckBox Receive_Mode;

    // The stored "System &Attended" state, 1 or 0, written back in the stored form.
    int Load_Attended();
    void Save_Attended();
    // Start-up: "Receive Calls" from the settings.
    void Load_Receive_Mode();

private:
    Settings& settings_;
    LinkBoxes& boxes_;
};
