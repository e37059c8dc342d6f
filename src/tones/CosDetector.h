#pragma once

#include "platform/core/CheckBox.h"

#include <QObject>

class EventPass;
class Joystick;
class ReceiveList;
class Settings;
struct StatusBar;

// Busy detection: the receiver's squelch (COS) output on joystick button 2. While
// "COS Busy Detection" is checked, the joystick is on and COS_Busy follows the
// button; panel 2 of the status bar shows the state. Waves and the Morse
// identification are held back while holdsBack(). A joystick lost while in use is
// reported once and clears the box for this run; the stored setting is kept.
class CosDetector : public QObject {
    Q_OBJECT
public:
    static constexpr int CosButton = 2;

    CosDetector(Settings& settings, ReceiveList& receive, StatusBar& status, EventPass& events,
                Joystick& joystick);

    CheckBox COS_Avail;
    bool COS_Busy = false;

    // The box checked and the channel busy.
    bool holdsBack() const { return COS_Avail.value() == CheckBox::Checked && COS_Busy; }

    // Start-up: panel 2 reads "COS Not Available", then the box takes the stored value.
    void Load_COS();
    void COS_Avail_Click();
    void ButtonDown(int button);
    void ButtonUp(int button);

private:
    void Joystick_Lost(const QString& reason);

    Settings& settings_;
    ReceiveList& receive_;
    StatusBar& status_;
    EventPass& events_;
    Joystick& joystick_;
    bool lost_ = false; // the box is being cleared after a lost joystick
};
