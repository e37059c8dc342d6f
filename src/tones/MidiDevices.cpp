/*
 * Lets the operator choose the MIDI output and switch it on, keeping both choices in DTMF.INI.
 * Load_MIDI_Devices lists the devices so that an entry's index minus 2 is the device id, a rule
 * DTMF_Dev_Click relies on too. Choosing a device only records its id; the device is opened when
 * the "Available" box is ticked.
 */
#include "tones/MidiDevices.h"

#include "platform/midi/MidiOutput.h"
#include "shell/Settings.h"
#include "shell/StoredNumber.h"
#include "tones/DtmfTones.h"
#include "tones/MidiOut.h"

namespace {
const QString DtmfFile = QStringLiteral("DTMF.INI");
const QString Section = QStringLiteral("DTMF");
} // namespace

MidiDevices::MidiDevices(Settings& settings, MidiOutput& layer, MidiOut& midi, DtmfTones& tones)
    : settings_(settings), layer_(layer), midi_(midi), tones_(tones)
{
    connect(&DTMF_Dev, &ComboBox::clicked, this, &MidiDevices::DTMF_Dev_Click);
    connect(&DTMF_Dev, &ComboBox::changed, this, &MidiDevices::DTMF_Dev_Click);
    connect(&tones_.DTMF_Avail, &CheckBox::clicked, this, &MidiDevices::DTMF_Avail_Click);
}

void MidiDevices::Load_MIDI_Devices()
{
    tones_.Tone_Busy = false;
    const QString stored = settings_.Read_INI(DtmfFile, Section, QStringLiteral("Device"), NotEnabled);
    const int count = layer_.deviceCount();
    DTMF_Dev.clear();
    DTMF_Dev.addItem(NotEnabled);
    for (long id = MidiOutput::Mapper; id < count; ++id) {
        QString name;
        midi_.MIDI_Result = layer_.deviceName(id, name);
        if (midi_.MIDI_Result != 0) {
            midi_.MidiOut_Error(qint16(midi_.MIDI_Result), QStringLiteral("midiOutGetDevCaps"));
            // Stops instead of skipping the device: a gap would shift the later entries, and
            // device 1 must stay entry 3 for the id to come out right.
            break;
        }
        DTMF_Dev.addItem(name);
    }
    // Every equal entry is chosen in turn, so the last one stays selected.
    for (int i = 0; i < DTMF_Dev.items().size(); ++i) {
        if (DTMF_Dev.items().at(i) == stored) {
            DTMF_Dev.setListIndex(i);
            MIDI_Device_ID = qint16(i - 2);
        }
    }
    // Comes before the "Available" box is restored, because that box's handler sends
    // MIDI_Instrument, which is read here.
    tones_.DTMF_Load();
    const QString enabled =
        settings_.Read_INI(DtmfFile, Section, QStringLiteral("ENABLED"), QStringLiteral("0"));
    // Only 1 ticks the box; any other number leaves it clear and the stored text as it is.
    tones_.DTMF_Avail.setValue(Stored_Number(enabled) == 1 ? CheckBox::Checked : CheckBox::Unchecked);
}

void MidiDevices::DTMF_Dev_Click()
{
    settings_.Write_INI(DtmfFile, Section, QStringLiteral("Device"), DTMF_Dev.text());
    // A typed text selects no entry, unless it is the chosen entry's own.
    const int index = DTMF_Dev.listIndex();
    // Entry 3 gives device 1; typed text that differs from the selected entry gives -3.
    const bool chosen = index >= 0 && DTMF_Dev.items().at(index) == DTMF_Dev.text();
    MIDI_Device_ID = qint16(chosen ? index - 2 : -3);
}

void MidiDevices::DTMF_Avail_Click()
{
    const int value = tones_.DTMF_Avail.value();
    settings_.Write_INI(DtmfFile, Section, QStringLiteral("ENABLED"), Str_Number(value));
    if (value == CheckBox::Checked) {
        midi_.MidiOut_Open(MIDI_Device_ID);
        // Channels 1 and 2 are the two that DTMF_Play uses. If the open failed, the handle is -1
        // and both messages are dropped.
        midi_.MidiOut_Program(1, tones_.MIDI_Instrument);
        midi_.MidiOut_Program(2, tones_.MIDI_Instrument);
    } else {
        midi_.MidiOut_Close();
    }
}
