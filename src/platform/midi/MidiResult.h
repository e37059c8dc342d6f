#pragma once

// Result codes of the MIDI output layer: 0 success, 2..12 the general codes, 65..69
// the MIDI ones. Every operation of the layer returns one of these.
namespace MidiResult {
enum : int {
    NoError = 0,
    BadDeviceId = 2,
    NotEnabled = 3,
    Allocated = 4,
    InvalidHandle = 5,
    NoDriver = 6,
    NoMemory = 7,
    NotSupported = 8,
    BadErrorNumber = 9,
    InvalidFlag = 10,
    InvalidParameter = 11,
    HandleBusy = 12,
    StillPlaying = 65,
    NoMap = 66,
    NotReady = 67,
    NoDevice = 68,
    InvalidSetup = 69,
};
} // namespace MidiResult
