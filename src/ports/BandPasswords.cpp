#include "ports/BandPasswords.h"

#include "shell/Blanks.h"
#include "shell/Latin1Upper.h"
#include "shell/Settings.h"
#include "shell/StationState.h"

#include <algorithm>

BandPasswords::BandPasswords(Settings& settings, const StationState& state)
    : settings_(settings), state_(state)
{
}

// With by at 17, "A" (65) becomes "R" (82); with -17, "R" becomes "A" again.
QString BandPasswords::shifted(const QString& text, int by)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // A character outside Latin-1 counts as "?", as the 8-bit code page shows it.
        const int code = c.unicode() > 255 ? int('?') : int(c.unicode());
        out += QChar(std::clamp(code + by, 0, 255));
    }
    return out;
}

QString BandPasswords::key(const QString& band)
{
    return Latin1_Upper(Trim_Blanks(band)) + QStringLiteral(" Password");
}

QString BandPasswords::Decode_Password(const QString& text)
{
    return shifted(text, -Shift);
}

void BandPasswords::Put_Band_Password(const QString& band, const QString& password)
{
    settings_.Write_INI(state_.Radio_INI_File, QStringLiteral("RADIO"), key(band), shifted(password, Shift));
}

QString BandPasswords::Get_Band_Password(const QString& band)
{
    // The default is decoded as well, so a band without a stored password yields "=>0224BB", not
    // "NOACCESS".
    return Decode_Password(settings_.Read_INI(state_.Radio_INI_File, QStringLiteral("RADIO"), key(band),
                                              QStringLiteral("NOACCESS")));
}
