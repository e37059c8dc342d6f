#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A sound read from a file into memory: interleaved 16-bit samples.
struct WaveSound {
    // Longer sounds are refused: an identification is seconds, not an hour.
    static constexpr long long MaxSeconds = 600;
    static constexpr int MaxChannels = 8;
    // At most 64 MiB of samples in memory, whatever the file's header claims.
    static constexpr long long MaxSamples = 32LL * 1024 * 1024;

    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;

    long long frames() const { return channels > 0 ? (long long)(samples.size()) / channels : 0; }

    // Reads the whole file (any format libsndfile reads: WAV, AIFF, FLAC, ...).
    // Nothing when it cannot be played; error then says why.
    static std::optional<WaveSound> read(const QString& path, QString& error);
};
