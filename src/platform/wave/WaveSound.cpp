/*
 * Loads a sound file through libsndfile, checking the header's claims before memory is taken for
 * the samples. Refusals after the file is open go through fail, which closes it.
 */
#include "platform/wave/WaveSound.h"

#include <QFileInfo>

#include <sndfile.h>

std::optional<WaveSound> WaveSound::read(const QString& path, QString& error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        error = QStringLiteral("No such wave file: ") + path;
        return std::nullopt;
    }
    SF_INFO format{};
    const QByteArray name = QFile::encodeName(path);
    SNDFILE* file = sf_open(name.constData(), SFM_READ, &format);
    if (!file) {
        error = QStringLiteral("Cannot read the wave file ") + path + QStringLiteral(": ") +
                QString::fromLocal8Bit(sf_strerror(nullptr));
        return std::nullopt;
    }
    auto fail = [&](const QString& why) {
        sf_close(file);
        error = why + QStringLiteral(": ") + path;
        return std::nullopt;
    };
    if (format.channels < 1 || format.channels > MaxChannels || format.samplerate < 1000 ||
        format.samplerate > 384000)
        return fail(QStringLiteral("Unplayable wave format"));
    if (format.frames <= 0)
        return fail(QStringLiteral("The wave file holds no sound"));
    // The frame limit is tested first and keeps the product small. At 44100 Hz mono may last the
    // full 600 s (26460000 samples), but stereo reaches MaxSamples, 33554432, after about 380 s.
    if (format.frames > MaxSeconds * format.samplerate || format.frames * format.channels > MaxSamples)
        return fail(QStringLiteral("The wave file is too long to play"));

    WaveSound sound;
    sound.sampleRate = format.samplerate;
    sound.channels = format.channels;
    sound.samples.resize(std::size_t(format.frames) * std::size_t(format.channels));
    // Converts what the file stores to 16 bits and returns frames, not samples, hence the channels
    // factor in the resize below.
    const sf_count_t got = sf_readf_short(file, sound.samples.data(), format.frames);
    if (got <= 0)
        return fail(QStringLiteral("The wave file is damaged"));
    // A file cut short plays what it holds.
    sound.samples.resize(std::size_t(got) * std::size_t(format.channels));
    sf_close(file);
    return sound;
}
