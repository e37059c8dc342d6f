#pragma once

#include "platform/wave/WaveSound.h"

#include <QString>

#include <memory>

class WaveSink;

// The wave player component: set WaveFile, then WaveCommand 1 plays it. Setting
// WaveFile reads and checks the file at once, so a missing, damaged or unplayable
// file fails there; WaveCommand 1 fails when the sound device cannot play. Each
// failing assignment returns false and error() gives its text. Playing returns
// without waiting for the end of the sound; a new play replaces the one that still
// sounds. Lets no events run. The sink is not owned and must outlive the player.
class WavePlayer {
public:
    enum Command : int { Stop = 0, Play = 1 };

    explicit WavePlayer(WaveSink& sink) : sink_(sink) {}
    WavePlayer(const WavePlayer&) = delete;
    WavePlayer& operator=(const WavePlayer&) = delete;

    const QString& waveFile() const { return file_; }
    bool setWaveFile(const QString& path);
    bool setWaveCommand(int command);
    const QString& error() const { return error_; }

private:
    WaveSink& sink_;
    QString file_;
    std::shared_ptr<const WaveSound> sound_;
    QString error_;
};
