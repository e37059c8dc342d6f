#pragma once

#include "platform/wave/WaveSink.h"

#include <atomic>
#include <memory>
#include <thread>

// The sound device through ALSA ("default", or the PCM named by $WAVE_DEVICE). The
// device is opened and set up at once, so a missing or busy device fails start()
// with ALSA's text; the samples are then written by a thread of this sink, which
// ends with the sound. A new start, stop() or the destructor stops the sound first
// (within some tens of milliseconds). The sink delivers no events.
class AlsaWaveSink final : public WaveSink {
public:
    AlsaWaveSink();
    ~AlsaWaveSink() override;

    QString start(std::shared_ptr<const WaveSound> sound) override;
    void stop() override;

private:
    std::thread player_;
    std::shared_ptr<std::atomic<bool>> stop_;
};
