#pragma once

#include "platform/midi/MidiBackend.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <memory>

// MIDI output on the ALSA sequencer. The output devices are the sequencer ports that
// take subscriptions for writing (the system's own ports and ours left out), named
// "<client>: <port>". The mapper, named "MIDI Mapper", is the port that mapperPort
// names (an address as "128:0" or "TiMidity:0", or a device name), else the first
// synthesizer port (FluidSynth, TiMidity). Messages go straight to the chosen port,
// without queueing and without blocking: a port that cannot take a message now
// answers NotReady. Without a sequencer (no /dev/snd/seq) there are no devices, the
// mapper's name still answers and opening it answers NoDevice.
class AlsaMidiBackend final : public MidiBackend {
public:
    static inline const QString MapperName = QStringLiteral("MIDI Mapper");

    // mapperPort: by default the environment variable MIDI_MAPPER.
    explicit AlsaMidiBackend(QString mapperPort = qEnvironmentVariable("MIDI_MAPPER"));
    ~AlsaMidiBackend() override;

    int deviceCount() override;
    int deviceName(int id, QString& name) override;
    int openDevice(int id, int& token) override;
    int sendShort(int token, std::uint32_t message) override;
    int closeDevice(int token) override;

    // Whether a sequencer could be opened (after the first deviceCount()).
    bool hasSequencer() const { return bool(seq_); }

private:
    struct Port {
        int client = 0;
        int port = 0;
        QString name;
        bool synth = false;
    };
    bool ensureSequencer();
    bool portExists(int client, int port);
    int resolveMapper(Port& port);

    // The sequencer client with its output port and message encoder.
    struct Sequencer;
    QString mapperPort_;
    std::unique_ptr<Sequencer> seq_;
    bool triedOpen_ = false;
    QVector<Port> ports_;
    QHash<int, Port> connections_;
    int nextToken_ = 1;
};
