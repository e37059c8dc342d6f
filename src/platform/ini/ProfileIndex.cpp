/*
 * Open addressing with linear probing: growing places each reference again by its stored hash, so
 * no names are needed, and the slots that insert() leaves free end each probe.
 */
#include "platform/ini/ProfileIndex.h"

namespace {
// Slots for count references, three quarters used.
std::size_t capacityFor(qsizetype count)
{
    // A count of 100 gives 33 * 4 + 8 = 140 slots, of which insert() fills 105 before growing.
    return std::size_t(count) / 3 * 4 + 8;
}
} // namespace

void ProfileIndex::reserve(qsizetype count)
{
    const std::size_t capacity = capacityFor(count);
    if (capacity > slots_.size())
        grow(capacity);
}

void ProfileIndex::grow(std::size_t capacity)
{
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    for (const Slot& slot : old) {
        if (slot.ref == None)
            continue;
        std::size_t i = home(slot.hash);
        while (slots_[i].ref != None)
            i = next(i);
        slots_[i] = slot;
    }
}

void ProfileIndex::insert(quint32 hash, quint32 ref)
{
    // Without slots the limit is 0, so the first insert() makes 8 before home() is used.
    if (std::size_t(used_ + 1) > slots_.size() / 4 * 3)
        grow(capacityFor(used_ + 1 + used_ / 2));
    std::size_t i = home(hash);
    while (slots_[i].ref != None)
        i = next(i);
    slots_[i] = Slot{hash, ref};
    ++used_;
}

void ProfileIndex::shiftFrom(quint32 from)
{
    // Slots stay where they are, since their place depends on the hash alone.
    for (Slot& slot : slots_)
        if (slot.ref != None && slot.ref >= from)
            ++slot.ref;
}
