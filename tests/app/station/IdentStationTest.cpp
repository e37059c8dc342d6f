/*
 * Checks that a station started from prepared INI files restores its wave, Morse and busy
 * detection settings, and that it plays the hello and bye waves at the right moments. Each test
 * writes its wave and INI files before Load, which reads them, and then looks at the controls, the
 * receive list and the sounds the fake has started. No sound device or joystick is needed.
 */
#include "StationFixture.h"

#include <QtEndian>

namespace {

using IdentStation = StationFixture;

// A tiny PCM wave (mono, 8 kHz) in the program folder.
QString writeWave(const TempFolder& folder, const QString& name)
{
    // The length is given because the header holds zero bytes, at which a plain literal would end.
    QByteArray wave(
        "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0", 44);
    // 400 bytes are 200 samples of 16 bits, or 25 ms at 8 kHz.
    const QByteArray data(400, '\x10');
    // The RIFF size leaves out its own first 8 bytes: 36 left of the header + 400 = 436. The data
    // size at offset 40 is the plain 400. Both are little-endian on any host.
    qToLittleEndian<quint32>(quint32(36 + data.size()), wave.data() + 4);
    qToLittleEndian<quint32>(quint32(data.size()), wave.data() + 40);
    folder.write(name, wave + data);
    return folder.file(name);
}

TEST_F(IdentStation, startUpRestoresTheWaveTabWritesTheMorseTableAndRestoresBusyDetectionLast)
{
    const QString hello = writeWave(folder, QStringLiteral("hello.wav"));
    folder.write(QStringLiteral("Quorvane.INI"),
                 "[Quorvane]\r\nCallSign=W1AW\r\n[WAVE]\r\nHello File=" + hello.toUtf8() +
                     "\r\nCW Id=W1AW\r\nInterval=10\r\nENABLED= 1\r\nCOS ENABLED= 1\r\n");
    // Connected before Load, so that every caption the panel takes during start-up is kept, not
    // only the last.
    QStringList panels;
    QObject::connect(&station->StatusBar1.Panels[2], &Label::changed,
                     [&] { panels << station->StatusBar1.Panels[2].caption(); });
    ASSERT_TRUE(station->Load());

    const auto& wave = station->ident.wave;
    EXPECT_TRUE(wave.WaveBn[1].enabled());
    EXPECT_FALSE(wave.WaveBn[0].enabled());
    EXPECT_TRUE(wave.WaveBn[3].enabled());
    EXPECT_EQ(wave.Lbl20.caption(), QStringLiteral(" 10 Minutes"));
    EXPECT_EQ(wave.Wave_Avail.value(), 1);
    // The folder was given no DTMF.INI, so these lines come from start-up itself.
    EXPECT_TRUE(folder.read(QStringLiteral("DTMF.INI")).contains("DI NOTE= 100\r\n"));
    EXPECT_TRUE(folder.read(QStringLiteral("DTMF.INI")).contains("0=-----\r\n"));

    // The panel says "Not Available" first and changes once the saved COS setting is restored. The
    // joystick line being the last in the list shows that this step ends the start-up.
    EXPECT_EQ(panels, QStringList({"COS Not Available", "COS Available"}));
    EXPECT_EQ(station->ident.cos.COS_Avail.value(), 1);
    EXPECT_TRUE(
        rcv().last().startsWith(QStringLiteral("SYS:Joystick COS Detector - ProductName: No joystick at ")))
        << rcv().last().toStdString();
    EXPECT_EQ(station->state.Id_Minutes, 0);
}

TEST_F(IdentStation, answeringACallPlaysTheHelloWaveFirstAndTheTimerRunsWithTheWindow)
{
    const QString hello = writeWave(folder, QStringLiteral("hello.wav"));
    folder.write(QStringLiteral("Quorvane.INI"), "[Quorvane]\r\nCallSign=W1AW\r\n[Mode]\r\nReceiver= 1\r\n"
                                                 "[WAVE]\r\nHello File=" +
                                                     hello.toUtf8() + "\r\nENABLED= 1\r\n");
    ASSERT_TRUE(station->Load());
    // Answers directly, without a caller in the box, so the list holds the answering steps without
    // an admission run around them.
    station->iphone.Answer_IPhone();
    ASSERT_EQ(sound.started.size(), 1u);
    const QStringList lines = rcv();
    const qsizetype played = lines.indexOf(QStringLiteral("SYS:Played Hello at:03:04:05 PM"));
    // At least 1, because the line before it is read next. The wave is started between the two
    // answering lines.
    ASSERT_GE(played, 1);
    EXPECT_EQ(lines.at(played - 1), QStringLiteral("SYS:[Answering IPhone]"));
    EXPECT_EQ(lines.at(played + 1), QStringLiteral("SYS:[IPhone Call Answered]"));

    // The window's minute timer runs from start-up to the unload.
    Station::Options options;
    options.folder = folder.path();
    options.ports.listen = 0;
    options.ports.caller = 0;
    options.ports.address = QStringLiteral("127.0.0.1");
    // The new station is built before the old one is destroyed, so for a moment both exist on the
    // same folder.
    station = std::make_unique<Station>(platform(), options);
    ASSERT_TRUE(station->Load());
    EXPECT_TRUE(station->ident.wave.Wave_Time.isActive());
    // In milliseconds, so one tick a minute.
    EXPECT_EQ(station->ident.wave.Wave_Time.interval(), 60000);
    station->Unload();
    EXPECT_FALSE(station->ident.wave.Wave_Time.isActive());
}

TEST_F(IdentStation, aDepartedCallerHearsTheByeWaveOnlyWhileCallsAreReceived)
{
    const QString bye = writeWave(folder, QStringLiteral("bye.wav"));
    folder.write(QStringLiteral("Quorvane.INI"), "[Quorvane]\r\nCallSign=W1AW\r\n[Mode]\r\nReceiver= 1\r\n"
                                                 "[WAVE]\r\nBye File=" +
                                                     bye.toUtf8() + "\r\nENABLED= 1\r\n");
    // Listed, so the caller is admitted without a look-up or a question.
    folder.write(QStringLiteral("Users.INI"), "[ValidUsers]\r\nK5ABC=Club station\r\n");
    ASSERT_TRUE(station->Load());
    // Ticked first, then clear.
    for (const int receiving : {1, 0}) {
        station->switches.Receive_Mode.setValue(receiving);
        sound.started.clear();
        station->boxes.CallSign[0].setText(QStringLiteral("K5ABC"));
        // An empty box means the caller has gone, which is what starts the bye wave. No hello file
        // is set, so answering adds no sound to the count.
        station->boxes.CallSign[0].setText(QString());
        EXPECT_EQ(sound.started.size(), receiving ? 1u : 0u) << receiving;
    }
    // Counted over both passes, so the pass with calls switched off must not have added a line.
    EXPECT_EQ(rcv().count(QStringLiteral("SYS:Played Bye at:03:04:05 PM")), 1);
}

} // namespace
