#include "platform/wave/AlsaWaveSink.h"

#include <QByteArray>

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstdarg>

namespace {
// ALSA reports its failures to standard error besides returning them; the sink
// reports them through start()'s text instead.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

QString alsaText(const char* step, int code)
{
    return QStringLiteral("Sound device: ") + QLatin1String(step) + QStringLiteral(": ") +
           QString::fromLocal8Bit(snd_strerror(code));
}

void play(snd_pcm_t* pcm, std::shared_ptr<const WaveSound> sound, std::shared_ptr<std::atomic<bool>> stop)
{
    const long long frames = sound->frames();
    // Short blocks, so that a stop is seen soon.
    const long long block = std::max(1, sound->sampleRate / 50);
    long long done = 0;
    while (done < frames && !stop->load()) {
        const long long count = std::min(block, frames - done);
        const snd_pcm_sframes_t n =
            snd_pcm_writei(pcm, sound->samples.data() + done * sound->channels, snd_pcm_uframes_t(count));
        if (n < 0) {
            if (snd_pcm_recover(pcm, int(n), 1) < 0)
                break;
            continue;
        }
        done += n;
    }
    // Let the rest sound out, still watching for a stop.
    snd_pcm_sframes_t delay = 0;
    while (!stop->load() && snd_pcm_delay(pcm, &delay) == 0 && delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
}
} // namespace

AlsaWaveSink::AlsaWaveSink()
{
    snd_lib_error_set_handler(quietAlsa);
}

AlsaWaveSink::~AlsaWaveSink()
{
    stop();
}

void AlsaWaveSink::stop()
{
    // The flag goes up before the join, which would otherwise wait for the whole sound.
    if (stop_)
        stop_->store(true);
    if (player_.joinable())
        player_.join();
    stop_.reset();
}

QString AlsaWaveSink::start(std::shared_ptr<const WaveSound> sound)
{
    stop();
    if (!sound || sound->frames() == 0)
        return QStringLiteral("No sound to play");
    const QByteArray named = qgetenv("WAVE_DEVICE");
    const QByteArray device = named.isEmpty() ? QByteArray("default") : named;
    snd_pcm_t* pcm = nullptr;
    // Opened without waiting for a device that another program holds.
    int rc = snd_pcm_open(&pcm, device.constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (rc < 0)
        return alsaText("open", rc);
    rc = snd_pcm_nonblock(pcm, 0);
    if (rc >= 0)
        rc = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                                unsigned(sound->channels), unsigned(sound->sampleRate), 1, 200000);
    if (rc < 0) {
        snd_pcm_close(pcm);
        return alsaText("set up", rc);
    }
    stop_ = std::make_shared<std::atomic<bool>>(false);
    player_ = std::thread(play, pcm, std::move(sound), stop_);
    return {};
}
