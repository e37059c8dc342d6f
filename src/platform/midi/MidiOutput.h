#pragma once

#include "platform/midi/MidiBackend.h"

#include <QString>

#include <array>
#include <bitset>
#include <cstdint>

// The MIDI output layer: output devices by number, the mapper as device -1, and open
// handles from a small table of fixed handle values (966, 986, 1006, 1026). A device
// is held by one handle at a time (a second open of it answers Allocated); the
// mapper likewise. Ids outside -1..deviceCount()-1 answer BadDeviceId, handles not
// open InvalidHandle, a full table NoMemory. Every call returns a code of MidiResult
// and runs on the calling thread at once. Closing a handle first ends the notes it
// left sounding (note-off for each), so a device closed in the middle of a tone
// does not hold that note for ever.
class MidiOutput {
public:
    static constexpr int Mapper = -1;
    static constexpr std::array<long, 4> HandleValues{966, 986, 1006, 1026};

    // backend is not owned and must outlive this.
    explicit MidiOutput(MidiBackend& backend) : backend_(backend) {}
    MidiOutput(const MidiOutput&) = delete;
    MidiOutput& operator=(const MidiOutput&) = delete;
    ~MidiOutput();

    int deviceCount();
    // The name as the device reports it; id -1 is the mapper.
    int deviceName(long id, QString& name);
    // On success handle holds the new handle; otherwise it is left as it was.
    int open(long id, long& handle);
    int shortMessage(long handle, std::uint32_t message);
    int close(long handle);

private:
    struct Slot {
        bool open = false;
        long id = 0;
        int token = 0;
        std::bitset<16 * 128> sounding; // channel * 128 + note
    };
    static void track(Slot& slot, std::uint32_t message);
    void silence(Slot& slot);
    Slot* slotOf(long handle);
    bool knownId(long id);

    MidiBackend& backend_;
    std::array<Slot, HandleValues.size()> slots_{};
    int count_ = -1; // the device count last seen; -1 before the first look
};
