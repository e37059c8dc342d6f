#pragma once

#include "platform/wave/WaveSound.h"

#include <QString>

// Where a wave player's sound goes: the sound device, or a recording fake in tests.
class WaveSink {
public:
    WaveSink() = default;
    WaveSink(const WaveSink&) = delete;
    WaveSink& operator=(const WaveSink&) = delete;
    virtual ~WaveSink() = default;

    // Starts playing the sound, replacing one that still plays, and returns without
    // waiting for its end. The text of the failure, or the empty text when it plays.
    virtual QString start(std::shared_ptr<const WaveSound> sound) = 0;
    // Stops what plays, if anything.
    virtual void stop() = 0;
};
