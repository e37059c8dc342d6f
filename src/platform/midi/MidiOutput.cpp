/*
 * Guards a MIDI backend with a table of four slots, each tying a public handle value to a backend
 * token. Ids are checked against the last device count and handles against the open slots before
 * the backend is asked. Messages that were sent successfully are also tracked per slot, so that
 * close() and the destructor can end the notes still sounding while the token is valid.
 */
#include "platform/midi/MidiOutput.h"

#include "platform/midi/MidiResult.h"

MidiOutput::~MidiOutput()
{
    // Handles still open end with the layer.
    for (Slot& slot : slots_)
        if (slot.open) {
            silence(slot);
            backend_.closeDevice(slot.token);
        }
}

void MidiOutput::track(Slot& slot, std::uint32_t message)
{
    // For 0x00643C91 the status is 0x90, the channel 1 and the note 60, so bit 1 * 128 + 60 = 188
    // is set.
    const unsigned status = message & 0xF0;
    const unsigned channel = message & 0x0F;
    const unsigned note = (message >> 8) & 0xFF;
    const unsigned velocity = (message >> 16) & 0xFF;
    // Keeps the index within the bitset: the highest is 15 * 128 + 127 = 2047.
    if ((message & 0x80) == 0 || note > 127)
        return;
    // By the MIDI convention a note on with velocity 0 is a note off, so it clears the bit like
    // 0x80 does.
    if (status == 0x90 && velocity > 0)
        slot.sounding.set(channel * 128 + note);
    else if (status == 0x80 || status == 0x90)
        slot.sounding.reset(channel * 128 + note);
}

void MidiOutput::silence(Slot& slot)
{
    // Reverses the numbering of track(): bit 188 gives channel 1 and note 60, sent as 0x3C81, a
    // note off with velocity 0.
    for (std::size_t i = 0; i < slot.sounding.size(); ++i)
        if (slot.sounding.test(i))
            backend_.sendShort(slot.token, std::uint32_t(0x80 | (i / 128)) | std::uint32_t(i % 128) << 8);
    slot.sounding.reset();
}

int MidiOutput::deviceCount()
{
    count_ = backend_.deviceCount();
    return count_;
}

bool MidiOutput::knownId(long id)
{
    // The first use fetches the count; later checks keep to it, so ids go with the list the caller
    // last saw.
    if (count_ < 0)
        deviceCount();
    return id >= Mapper && id < count_;
}

int MidiOutput::deviceName(long id, QString& name)
{
    if (!knownId(id))
        return MidiResult::BadDeviceId;
    return backend_.deviceName(int(id), name);
}

int MidiOutput::open(long id, long& handle)
{
    if (!knownId(id))
        return MidiResult::BadDeviceId;
    Slot* free = nullptr;
    // The whole table is searched even after a free slot is found, since a later slot may hold the
    // same device. Allocated thus comes before NoMemory.
    for (Slot& slot : slots_) {
        if (slot.open && slot.id == id)
            return MidiResult::Allocated;
        if (!slot.open && !free)
            free = &slot;
    }
    if (!free)
        return MidiResult::NoMemory;
    int token = 0;
    const int result = backend_.openDevice(int(id), token);
    if (result != MidiResult::NoError)
        return result;
    *free = Slot{true, id, token, {}};
    // The slot's position selects the handle value: the second slot gives 986.
    handle = HandleValues.at(std::size_t(free - slots_.data()));
    return MidiResult::NoError;
}

MidiOutput::Slot* MidiOutput::slotOf(long handle)
{
    for (std::size_t i = 0; i < HandleValues.size(); ++i)
        if (HandleValues.at(i) == handle && slots_.at(i).open)
            return &slots_.at(i);
    return nullptr;
}

int MidiOutput::shortMessage(long handle, std::uint32_t message)
{
    Slot* slot = slotOf(handle);
    if (!slot)
        return MidiResult::InvalidHandle;
    const int result = backend_.sendShort(slot->token, message);
    if (result == MidiResult::NoError)
        track(*slot, message);
    return result;
}

int MidiOutput::close(long handle)
{
    Slot* slot = slotOf(handle);
    if (!slot)
        return MidiResult::InvalidHandle;
    // Must come before closeDevice(), after which the token no longer takes the note-offs.
    silence(*slot);
    const int result = backend_.closeDevice(slot->token);
    // A handle whose close fails stays open, holding its device, as the system's own
    // handles do; closing it again later may succeed.
    if (result == MidiResult::NoError)
        *slot = Slot{};
    return result;
}
