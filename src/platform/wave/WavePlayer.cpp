/*
 * Keeps one checked sound in memory and hands it to the sink on command, with error_ telling of
 * the latest assignment.
 */
#include "platform/wave/WavePlayer.h"

#include "platform/wave/WaveSink.h"

bool WavePlayer::setWaveFile(const QString& path)
{
    file_ = path;
    // Dropped before the read, so a file that fails leaves nothing to play, not the previous
    // sound.
    sound_.reset();
    error_.clear();
    auto sound = WaveSound::read(path, error_);
    if (!sound)
        return false;
    sound_ = std::make_shared<const WaveSound>(std::move(*sound));
    return true;
}

bool WavePlayer::setWaveCommand(int command)
{
    error_.clear();
    if (command == Stop) {
        sink_.stop();
        return true;
    }
    if (command != Play) {
        error_ = QStringLiteral("Unknown wave command ") + QString::number(command);
        return false;
    }
    if (!sound_) {
        error_ = QStringLiteral("No playable wave file is set");
        return false;
    }
    error_ = sink_.start(sound_);
    return error_.isEmpty();
}
