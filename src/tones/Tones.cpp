#include "tones/Tones.h"

#include "platform/midi/AlsaMidiBackend.h"

namespace {
MidiBackend& chosen(std::unique_ptr<MidiBackend>& own, MidiBackend* given)
{
    if (given)
        return *given;
    own = std::make_unique<AlsaMidiBackend>();
    return *own;
}
} // namespace

Tones::Tones(Settings& settings, StationState& state, EventPass& events, MidiBackend* backend)
    : layer_(chosen(ownBackend_, backend)), midi(layer_, state, settings, events),
      dtmf(settings, midi, events), devices(settings, layer_, midi, dtmf)
{
}

// The layer closes what is still open before an owned backend goes.
Tones::~Tones() = default;
