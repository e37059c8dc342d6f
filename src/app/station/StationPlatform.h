#pragma once

class Clipboard;
class Clock;
class DdeClient;
class Dialogs;
class EventPass;
class Joystick;
class OsVersion;
class TextViewer;
class TrayShell;
class WavePlayer;

// The platform layers the station runs on; the real ones in the program, fakes or
// test servers in the tests. The station does not own them.
struct StationPlatform {
    Dialogs& dialogs;
    EventPass& events;
    const Clock& clock;
    DdeClient& dde;
    TrayShell& tray;
    OsVersion& os;
    Clipboard& clipboard;
    const TextViewer& viewer;
    Joystick& joystick;
    WavePlayer& wave;
};
