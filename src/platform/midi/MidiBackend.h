#pragma once

#include <QString>

#include <cstdint>

// A MIDI system as the output layer sees it: its output ports, numbered 0..n-1 in a
// fixed order, and the mapper (id -1), which the system resolves to one of its ports.
// Every operation returns a code of MidiResult. The layer checks ids and handles
// before it asks, so a backend sees only ids -1..deviceCount()-1 and its own tokens.
class MidiBackend {
public:
    MidiBackend() = default;
    MidiBackend(const MidiBackend&) = delete;
    MidiBackend& operator=(const MidiBackend&) = delete;
    virtual ~MidiBackend() = default;

    // The number of output ports; takes a fresh look at the system, whose numbering
    // then holds until the next call. 0 when there is no MIDI system.
    virtual int deviceCount() = 0;
    // The name of port id, or of the mapper for -1.
    virtual int deviceName(int id, QString& name) = 0;
    // Connects to port id (or to the mapper's port for -1); token names the connection.
    virtual int openDevice(int id, int& token) = 0;
    // Sends one short message at once: status in bits 0-7, data 1 in bits 8-15,
    // data 2 in bits 16-23.
    virtual int sendShort(int token, std::uint32_t message) = 0;
    virtual int closeDevice(int token) = 0;
};
