#include "tones/CosDetector.h"

#include "platform/core/EventPass.h"
#include "platform/joystick/Joystick.h"
#include "shell/ReceiveList.h"
#include "shell/Settings.h"
#include "shell/StatusBar.h"
#include "shell/StoredNumber.h"

#include <QScopedValueRollback>

namespace {
const QString MainFile = QStringLiteral("Quorvane.INI");
const QString Section = QStringLiteral("WAVE");
const QString Key = QStringLiteral("COS ENABLED");
const QString Notice = QStringLiteral("SYS:Joystick COS Detector - ");
} // namespace

CosDetector::CosDetector(Settings& settings, ReceiveList& receive, StatusBar& status, EventPass& events,
                         Joystick& joystick)
    : settings_(settings), receive_(receive), status_(status), events_(events), joystick_(joystick)
{
    connect(&COS_Avail, &CheckBox::clicked, this, &CosDetector::COS_Avail_Click);
    connect(&joystick_, &Joystick::ButtonDown, this, &CosDetector::ButtonDown);
    connect(&joystick_, &Joystick::ButtonUp, this, &CosDetector::ButtonUp);
    connect(&joystick_, &Joystick::lost, this, &CosDetector::Joystick_Lost);
}

void CosDetector::Load_COS()
{
    status_.Panels[2].setCaption(QStringLiteral("COS Not Available"));
    const int stored =
        Stored_Number(settings_.Read_INI(MainFile, Section, Key, QStringLiteral("0"))).value_or(0);
    // A value the box cannot take is stored back as the clear box.
    if (!COS_Avail.setValue(stored))
        settings_.Write_INI(MainFile, Section, Key, Str_Number(COS_Avail.value()));
}

void CosDetector::COS_Avail_Click()
{
    const int v = COS_Avail.value();
    if (lost_) {
        // The joystick is already closed and the loss reported: only the box follows.
        COS_Busy = false;
        return;
    }
    settings_.Write_INI(MainFile, Section, Key, Str_Number(v));
    if (v == CheckBox::Unchecked) {
        joystick_.setEnabled(false);
        events_.pass();
        receive_.Show_Receive(Notice + QStringLiteral("Disabled"));
        status_.Panels[2].setCaption(QStringLiteral("COS Not Available"));
    } else if (v == CheckBox::Checked) {
        joystick_.setEnabled(true);
        events_.pass();
        status_.Panels[2].setCaption(QStringLiteral("COS Available"));
        receive_.Show_Receive(Notice + QStringLiteral("ProductName: ") + joystick_.productName());
    }
    // A button held down already counts as free until it is pressed again.
    COS_Busy = false;
}

void CosDetector::ButtonDown(int button)
{
    if (button != CosButton)
        return;
    COS_Busy = true;
    status_.Panels[2].setCaption(QStringLiteral("COS Busy"));
}

void CosDetector::ButtonUp(int button)
{
    if (button != CosButton)
        return;
    COS_Busy = false;
    status_.Panels[2].setCaption(QStringLiteral("COS Clear"));
}

void CosDetector::Joystick_Lost(const QString& reason)
{
    // Without the device the channel state is unknown; a busy flag left standing
    // would hold every identification back for good.
    COS_Busy = false;
    status_.Panels[2].setCaption(QStringLiteral("COS Not Available"));
    receive_.Show_Receive(Notice + QStringLiteral("Lost: ") + reason);
    // The box is cleared for this run only: the stored setting stays, so the next
    // start-up (or ticking the box again) switches the detection back on.
    const QScopedValueRollback keep(lost_, true);
    COS_Avail.setValue(CheckBox::Unchecked);
}
