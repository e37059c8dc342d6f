#include "IdentFixture.h"
#include "platform/wave/AlsaWaveSink.h"

namespace {

using Player = IdentFixture;

TEST_F(Player, aSmallWaveIsReadAtOnceAndPlayedWithoutWaiting)
{
    const QString path = writeWave(QStringLiteral("id.wav"), 800);
    ASSERT_TRUE(player.setWaveFile(path)) << player.error().toStdString();
    EXPECT_TRUE(sink.started.empty()) << "setting the file plays nothing";
    ASSERT_TRUE(player.setWaveCommand(WavePlayer::Play)) << player.error().toStdString();
    ASSERT_EQ(sink.started.size(), 1u);
    EXPECT_EQ(sink.started[0]->sampleRate, 8000);
    EXPECT_EQ(sink.started[0]->channels, 1);
    EXPECT_EQ(sink.started[0]->frames(), 800);
    // The value is 300 - 15000 = -14700; a negative one shows that samples are read as signed
    // 16-bit numbers.
    EXPECT_EQ(sink.started[0]->samples[1], qint16(300 - 15000));
}

TEST_F(Player, filesThatCannotBePlayedFailWhenSetWithAText)
{
    folder.write(QStringLiteral("noise.wav"), QByteArray(300, 'x'));
    folder.write(QStringLiteral("empty.wav"), QByteArray());
    const QString header = writeWave(QStringLiteral("silent.wav"), 0);
    // Ten minutes and a second at 1000 Hz: longer than an identification may be.
    const QString tooLong = writeWave(QStringLiteral("long.wav"), 601000, 1000);
    const QString cases[] = {folder.file(QStringLiteral("missing.wav")),
                             folder.file(QStringLiteral("noise.wav")),
                             folder.file(QStringLiteral("empty.wav")),
                             header,
                             tooLong,
                             folder.path()};
    for (const QString& path : cases) {
        EXPECT_FALSE(player.setWaveFile(path)) << path.toStdString();
        EXPECT_FALSE(player.error().isEmpty()) << path.toStdString();
        EXPECT_FALSE(player.setWaveCommand(WavePlayer::Play)) << "nothing to play after a failed file";
    }
    EXPECT_TRUE(sink.started.empty());
}

TEST_F(Player, aSinkThatCannotPlayFailsTheCommand)
{
    sink.failure = QStringLiteral("device busy");
    ASSERT_TRUE(player.setWaveFile(writeWave(QStringLiteral("id.wav"))));
    EXPECT_FALSE(player.setWaveCommand(WavePlayer::Play));
    // The file itself was accepted; the sink's own text is passed on unchanged.
    EXPECT_EQ(player.error(), QStringLiteral("device busy"));
}

TEST_F(Player, theSoundDeviceFailsCleanlyWhereThereIsNone)
{
    // This machine kind has no sound card: the real sink says so and plays nothing.
    if (qEnvironmentVariableIsSet("WAVE_DEVICE"))
        GTEST_SKIP() << "a sound device is named for this run";
    AlsaWaveSink alsa;
    // The player works on alsa, which is declared first and so is destroyed after it.
    WavePlayer real(alsa);
    ASSERT_TRUE(real.setWaveFile(writeWave(QStringLiteral("id.wav"))));
    // Only trying shows whether a device exists. If one does, the sound is stopped and the test is
    // skipped, as there is no failure text to check.
    if (real.setWaveCommand(WavePlayer::Play)) {
        alsa.stop();
        GTEST_SKIP() << "this machine has a sound device";
    }
    EXPECT_TRUE(real.error().startsWith(QStringLiteral("Sound device: "))) << real.error().toStdString();
    alsa.stop();
}

} // namespace
