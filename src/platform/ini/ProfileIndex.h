#pragma once

#include <QtGlobal>

#include <vector>

// The name index of a parsed profile file: an open-addressing table of 32-bit
// references (line or section numbers) under 32-bit hashes of the names they stand
// for. It keeps no names: the owner computes the hashes and tells, for a candidate,
// whether it is the one looked for. Eight bytes a slot, three quarters used when made
// for a known count and at least half used as it grows, so an index costs some 11 to
// 16 bytes per name whatever the names are.
class ProfileIndex {
public:
    static constexpr quint32 None = quint32(-1);

    // Room for count references without growing.
    void reserve(qsizetype count);
    // The reference under hash for which same(reference) holds, or None.
    template <class Same> quint32 find(quint32 hash, Same&& same) const
    {
        if (slots_.empty())
            return None;
        for (std::size_t i = home(hash);; i = next(i)) {
            const Slot& slot = slots_[i];
            if (slot.ref == None)
                return None;
            if (slot.hash == hash && same(slot.ref))
                return slot.ref;
        }
    }
    // Adds a reference that the index does not hold yet.
    void insert(quint32 hash, quint32 ref);
    // Adds one to every reference at or above from (lines moved down by an inserted one).
    void shiftFrom(quint32 from);

private:
    struct Slot {
        quint32 hash = 0;
        quint32 ref = None;
    };
    void grow(std::size_t capacity);
    // The first slot of a hash, and the one after a slot (round to the first).
    std::size_t home(quint32 hash) const { return std::size_t((quint64(hash) * slots_.size()) >> 32); }
    std::size_t next(std::size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }

    std::vector<Slot> slots_; // never full
    qsizetype used_ = 0;
};
