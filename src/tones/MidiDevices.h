#pragma once

#include "platform/core/ComboBox.h"

#include <QObject>

class DtmfTones;
class MidiOut;
class MidiOutput;
class Settings;

// The choice of the MIDI output device on the DTMF tab: the list "DTMF (MIDI) Device"
// (entry 0 "Device not enabled", entry 1 the mapper, then the output devices) and
// the "Available" box that opens and closes the chosen device. Both are stored the
// moment they change; the list is filled once, at start-up.
class MidiDevices : public QObject {
    Q_OBJECT
public:
    static inline const QString NotEnabled = QStringLiteral("Device not enabled");

    // None of the arguments is owned; all must outlive this.
    MidiDevices(Settings& settings, MidiOutput& layer, MidiOut& midi, DtmfTones& tones);

    ComboBox DTMF_Dev;
    // The device "Available" opens: the selected entry's index minus 2 (-2 "Device
    // not enabled", -1 the mapper, -3 no entry selected).
    qint16 MIDI_Device_ID = 0;

    // Start-up: fills the list, restores the stored device, loads the tone settings
    // and restores "Available", which opens the device when it is ticked.
    void Load_MIDI_Devices();
    // Click on the list and every change of its text.
    void DTMF_Dev_Click();
    void DTMF_Avail_Click();

private:
    Settings& settings_;
    MidiOutput& layer_;
    MidiOut& midi_;
    DtmfTones& tones_;
};
