#pragma once

#include <QString>

class Settings;
struct StationState;

// Band passwords, stored scrambled in section "RADIO" of the radio file under the key
// "<BAND> Password": each character's 8-bit code (Latin-1) shifted up by Shift,
// clamped to 0..255; reading shifts it back the same way. A password that was never
// stored reads as the marker "NOACCESS", shifted back.
class BandPasswords {
public:
    static constexpr int Shift = 17;

    // None of the references is owned.
    BandPasswords(Settings& settings, const StationState& state);

    static QString Decode_Password(const QString& text);
    void Put_Band_Password(const QString& band, const QString& password);
    QString Get_Band_Password(const QString& band);

private:
    static QString shifted(const QString& text, int by);
    static QString key(const QString& band);

    Settings& settings_;
    const StationState& state_;
};
