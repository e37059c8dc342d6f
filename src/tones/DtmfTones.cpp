#include "tones/DtmfTones.h"

#include "platform/core/EventPass.h"
#include "shell/Latin1Upper.h"
#include "shell/Settings.h"
#include "shell/StoredNumber.h"
#include "tones/DtmfKeys.h"
#include "tones/MidiOut.h"

namespace {
const QString DtmfFile = QStringLiteral("DTMF.INI");
const QString Section = QStringLiteral("DTMF");
const QString Unknown = QStringLiteral("UNKNOWN");
constexpr qint16 Velocity = 127;
} // namespace

DtmfTones::DtmfTones(Settings& settings, MidiOut& midi, EventPass& events)
    : settings_(settings), midi_(midi), events_(events)
{
    // The length is read at the click, not here, so a value loaded later applies. Str_Number puts
    // a blank before the number, which Stored_Number skips.
    for (int key = 0; key < 16; ++key)
        connect(&DTMF[key], &Button::clicked, this,
                [this, key] { DTMF_Play(Str_Number(key), DTMF_Tone_Len); });
}

void DtmfTones::DTMF_Load()
{
    // The tone settings in the order they are read: key, default, place.
    const struct {
        const char* key;
        qint16 def;
        qint16* into;
    } table[] = {
        {"DTMF_LEN", 1550, &DTMF_Tone_Len}, {"ROW123A", 77, &DTMF_Row_Note[0]},
        {"ROW456B", 79, &DTMF_Row_Note[1]}, {"ROW789C", 80, &DTMF_Row_Note[2]},
        {"ROW*0#D", 82, &DTMF_Row_Note[3]}, {"COL147*", 63, &DTMF_Col_Note[0]},
        {"COL2580", 64, &DTMF_Col_Note[1]}, {"COL369#", 66, &DTMF_Col_Note[2]},
        {"COLABCD", 68, &DTMF_Col_Note[3]}, {"INSTRUMENT", 17, &MIDI_Instrument},
    };
    for (const auto& entry : table) {
        const QString key = QLatin1String(entry.key);
        const QString text = Latin1_Upper(settings_.Read_INI(DtmfFile, Section, key, Unknown));
        // A number beyond the 16-bit range has no value here: it is repaired like a
        // missing one.
        const auto number = text == Unknown ? std::nullopt : Stored_Number(text);
        if (number) {
            *entry.into = *number;
        } else {
            *entry.into = entry.def;
            settings_.Write_INI(DtmfFile, Section, key, Str_Number(entry.def));
        }
    }
    Morse_Defaults();
}

void DtmfTones::DTMF_Play(const QString& text, int length)
{
    if (DTMF_Avail.value() == CheckBox::Unchecked || Tone_Busy)
        return;
    // A request whose number lies beyond the 16-bit range names no key or note.
    const auto number = Stored_Number(text);
    if (!number)
        return;
    Tone_Busy = true;
    qint16 first = *number;
    qint16 second = *number;
    if (*number >= 0 && *number < 16) {
        const DtmfKeys::Key& key = DtmfKeys::Keys.at(std::size_t(*number));
        first = DTMF_Row_Note[key.row];
        second = DTMF_Col_Note[key.column];
    }
    midi_.MidiOut_NoteOn(1, first, Velocity);
    if (second != first)
        midi_.MidiOut_NoteOn(2, second, Velocity);
    // The length is kept in clock time, so a busy link does not shorten the tone.
    events_.waitPasses(length);
    midi_.MidiOut_NoteOff(1, first, Velocity);
    if (second != first)
        midi_.MidiOut_NoteOff(2, second, Velocity);
    Tone_Busy = false;
}
