#pragma once

#include <QString>

// Station-wide state that several subsystems read and write. One object, owned by
// the station and handed to each module by reference; no globals.
struct StationState {
    // An outgoing link connect is under way; the address poll is skipped meanwhile.
    bool Connect_Pending = false;
    // True while the remote call sign is admitted; remote commands act only then.
    bool Caller_Admitted = false;
    // Set by the window's first activation.
    bool Activated_Once = false;
    // -1 while no MIDI device is open.
    long MIDI_Out_Handle = -1;
    // Minutes counted towards the next identification.
    int Id_Minutes = 0;
    // Remote radio requests of the current caller.
    int Radio_Request_Count = 0;
    // The file of the radio settings.
    QString Radio_INI_File = QStringLiteral("Radio.INI");
    // The program is ending: the unload steps have run. Waits end, nothing more is
    // accepted, sent or dispatched, and no request or box starts.
    bool Ending = false;
};
