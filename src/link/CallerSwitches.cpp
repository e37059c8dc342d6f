/*
 * Keeps the two admission switches and the local call sign in step with the settings file: the
 * constructor ties each change to a write, and the load methods bring stored values into a form
 * the boxes can take.
 */
#include "link/CallerSwitches.h"

#include "link/LinkBoxes.h"
#include "shell/Settings.h"
#include "shell/StoredNumber.h"

namespace {
const QString MainFile = QStringLiteral("Quorvane.INI");
}

CallerSwitches::CallerSwitches(Settings& settings, LinkBoxes& boxes) : settings_(settings), boxes_(boxes)
{
    connect(&Attended, &CheckBox::clicked, this, &CallerSwitches::Save_Attended);
    connect(&Receive_Mode, &CheckBox::clicked, this, [this] {
        settings_.Write_INI(MainFile, QStringLiteral("Mode"), QStringLiteral("Receiver"),
                            Str_Number(Receive_Mode.value()));
    });
    connect(&boxes_.CallSign[1], &TextBox::changed, this, [this] {
        settings_.Write_INI(MainFile, QStringLiteral("Quorvane"), QStringLiteral("CallSign"),
                            boxes_.CallSign[1].text());
    });
}

int CallerSwitches::Load_Attended()
{
    const QString v = settings_.Read_INI(MainFile, QStringLiteral("Quorvane"), QStringLiteral("Attended"),
                                         QStringLiteral("0"));
    // Only the exact text "1" counts as on; "2" or "yes" gives 0, and the write below puts that 0
    // in the file. The Attended box itself is left for the caller to set.
    const int a = v == QLatin1String("1") ? 1 : 0;
    settings_.Write_INI(MainFile, QStringLiteral("Quorvane"), QStringLiteral("Attended"), Str_Number(a));
    return a;
}

void CallerSwitches::Save_Attended()
{
    settings_.Write_INI(MainFile, QStringLiteral("Quorvane"), QStringLiteral("Attended"),
                        Str_Number(Attended.value()));
}

void CallerSwitches::Load_Receive_Mode()
{
    const QString v =
        settings_.Read_INI(MainFile, QStringLiteral("Mode"), QStringLiteral("Receiver"), QStringLiteral("0"));
    // A value the box cannot hold (not 0, 1 or 2) leaves it clear.
    if (!Receive_Mode.setValue(Stored_Number(v).value_or(0)))
        Receive_Mode.setValue(CheckBox::Unchecked);
}
