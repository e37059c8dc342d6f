#pragma once

#include "platform/wave/WaveSink.h"

#include <vector>

// Records the sounds a wave player starts; fails each start with `failure` when set.
class FakeWaveSink final : public WaveSink {
public:
    std::vector<std::shared_ptr<const WaveSound>> started;
    int stops = 0;
    QString failure;

    QString start(std::shared_ptr<const WaveSound> sound) override
    {
        if (!failure.isEmpty())
            return failure;
        started.push_back(std::move(sound));
        return {};
    }
    void stop() override { ++stops; }
};
