/*
 * Lists the ALSA sequencer's writable ports and sends short MIDI messages to them. deviceCount()
 * comes first: it opens the sequencer and fills ports_, whose indexes are the device ids.
 * openDevice() copies the chosen port into connections_ under a new token, and sendShort() looks
 * the token up, encodes the bytes and addresses the event to that port. Because connections keep
 * copies, a later deviceCount() can rebuild the list without disturbing them.
 */
#include "platform/midi/AlsaMidiBackend.h"

#include "platform/midi/MidiResult.h"

#include <QFile>

#include <alsa/asoundlib.h>

#include <cerrno>

namespace {
// ALSA reports failure as a negative errno value, so the sign is turned before the comparison:
// -EAGAIN becomes NotReady. Errors without a case of their own count as NoDriver.
int resultOf(int alsaError)
{
    switch (-alsaError) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return MidiResult::NoDevice;
    case ENOMEM:
        return MidiResult::NoMemory;
    case EBUSY:
        return MidiResult::Allocated;
    case EAGAIN:
        return MidiResult::NotReady;
    case EINVAL:
        return MidiResult::InvalidParameter;
    default:
        return MidiResult::NoDriver;
    }
}

// The bytes of a short message by its status byte; 0 for what is no short message.
int messageLength(unsigned status)
{
    // Data bytes are refused as a start, so each message must bring its own status; 0xF0 and 0xF7
    // belong to system exclusive data of variable length.
    if (status < 0x80 || status == 0xF0 || status == 0xF7)
        return 0;
    // Channel messages are told apart by range: 0x93 (note on) gives 3 and 0xC5 (program change)
    // falls through to 2. A one-byte message such as 0xF8 (clock) reaches the last return.
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0) || status == 0xF2)
        return 3;
    if (status < 0xE0 || status == 0xF1 || status == 0xF3)
        return 2;
    return 1;
}
} // namespace

// Owns both ALSA handles. Each is tested on destruction because ensureSequencer() may give up when
// just one of them exists; copying is deleted so that none is freed twice.
struct AlsaMidiBackend::Sequencer {
    snd_seq_t* seq = nullptr;
    snd_midi_event_t* encoder = nullptr;
    int port = -1;

    Sequencer() = default;
    Sequencer(const Sequencer&) = delete;
    Sequencer& operator=(const Sequencer&) = delete;
    ~Sequencer()
    {
        if (encoder)
            snd_midi_event_free(encoder);
        if (seq)
            snd_seq_close(seq);
    }
};

AlsaMidiBackend::AlsaMidiBackend(QString mapperPort) : mapperPort_(std::move(mapperPort)) {}

AlsaMidiBackend::~AlsaMidiBackend() = default;

bool AlsaMidiBackend::ensureSequencer()
{
    // The opening is tried once per object: after a failure later calls answer false at once, even
    // if a sequencer appears meanwhile.
    if (seq_ || triedOpen_)
        return bool(seq_);
    triedOpen_ = true;
    // Without the device node the library would only fail noisily on standard error.
    if (!QFile::exists(QStringLiteral("/dev/snd/seq")))
        return false;
    // Held locally until every step has succeeded. An early return frees what was made and leaves
    // seq_ null, which the other methods read as having no sequencer.
    auto s = std::make_unique<Sequencer>();
    // Non-blocking mode makes a full output answer -EAGAIN, which sendShort() returns as NotReady,
    // instead of holding up the caller.
    if (snd_seq_open(&s->seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0) {
        s->seq = nullptr;
        return false;
    }
    snd_seq_set_client_name(s->seq, "quorvn32");
    s->port = snd_seq_create_simple_port(s->seq, "quorvn32 tones",
                                         SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                         SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // The encoder's buffer of 16 bytes is ample for the 3 bytes that a short message has at most.
    if (s->port < 0 || snd_midi_event_new(16, &s->encoder) < 0)
        return false;
    seq_ = std::move(s);
    return true;
}

int AlsaMidiBackend::deviceCount()
{
    ports_.clear();
    if (!ensureSequencer())
        return 0;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    const int self = snd_seq_client_id(seq_->seq);
    // The query moves on from the client number given, so -1 starts before the first one. The port
    // query below works the same way and is set back for each client.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq_->seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == SND_SEQ_CLIENT_SYSTEM || id == self)
            continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq_->seq, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            const unsigned want = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
            // Both capabilities are required, writing and being subscribed to for writing; a port
            // marked NO_EXPORT is passed over even if it has them.
            if ((caps & want) != want || (caps & SND_SEQ_PORT_CAP_NO_EXPORT))
                continue;
            const unsigned type = snd_seq_port_info_get_type(port);
            // The position in ports_ becomes the device id, valid until the next deviceCount()
            // clears the list.
            ports_.append(Port{id, snd_seq_port_info_get_port(port),
                               QString::fromLocal8Bit(snd_seq_client_info_get_name(client)) +
                                   QStringLiteral(": ") +
                                   QString::fromLocal8Bit(snd_seq_port_info_get_name(port)),
                               (type & (SND_SEQ_PORT_TYPE_SYNTHESIZER | SND_SEQ_PORT_TYPE_SYNTH)) != 0});
        }
    }
    return int(ports_.size());
}

int AlsaMidiBackend::deviceName(int id, QString& name)
{
    // Answered before the list is looked at, so the mapper has its name even when there are no
    // ports.
    if (id == -1) {
        name = MapperName;
        return MidiResult::NoError;
    }
    if (id < 0 || id >= ports_.size())
        return MidiResult::BadDeviceId;
    name = ports_.at(id).name;
    return MidiResult::NoError;
}

// Asks the sequencer itself rather than ports_, which may be out of date. Needs an open sequencer:
// seq_ is used without a test.
bool AlsaMidiBackend::portExists(int client, int port)
{
    snd_seq_port_info_t* info = nullptr;
    snd_seq_port_info_alloca(&info);
    return snd_seq_get_any_port_info(seq_->seq, client, port, info) >= 0;
}

// Without a configured port the first synthesizer in ports_ is taken. With one, an exact device
// name is tried before an address, and a text that matches neither answers NoMap; there is no
// falling back to a synthesizer. port is written on success alone.
int AlsaMidiBackend::resolveMapper(Port& port)
{
    if (mapperPort_.isEmpty()) {
        for (const Port& p : ports_)
            if (p.synth) {
                port = p;
                return MidiResult::NoError;
            }
        return MidiResult::NoMap;
    }
    for (const Port& p : ports_)
        if (p.name == mapperPort_) {
            port = p;
            return MidiResult::NoError;
        }
    snd_seq_addr_t addr{};
    if (snd_seq_parse_address(seq_->seq, &addr, mapperPort_.toLocal8Bit().constData()) < 0 ||
        !portExists(addr.client, addr.port))
        return MidiResult::NoMap;
    // An address may name a port that the list left out, so it is checked for existence, not for
    // capabilities. The configured text serves as its name.
    port = Port{addr.client, addr.port, mapperPort_, false};
    return MidiResult::NoError;
}

int AlsaMidiBackend::openDevice(int id, int& token)
{
    if (!seq_)
        return id == -1 ? MidiResult::NoDevice : MidiResult::BadDeviceId;
    Port port;
    if (id == -1) {
        if (const int result = resolveMapper(port); result != MidiResult::NoError)
            return result;
    } else if (id >= 0 && id < ports_.size()) {
        port = ports_.at(id);
    } else {
        return MidiResult::BadDeviceId;
    }
    // A port that went away since the list was made is no longer present.
    if (!portExists(port.client, port.port))
        return MidiResult::NoDevice;
    // Tokens count up and are not taken back on closing, so an old token does not reach a newer
    // connection.
    token = nextToken_++;
    connections_.insert(token, port);
    return MidiResult::NoError;
}

int AlsaMidiBackend::sendShort(int token, std::uint32_t message)
{
    const auto found = connections_.constFind(token);
    if (found == connections_.constEnd() || !seq_)
        return MidiResult::InvalidHandle;
    // The lowest byte goes first: 0x00643C90 becomes 90 3C 64, a note on for channel 0, note 60,
    // velocity 100.
    const unsigned char bytes[3] = {static_cast<unsigned char>(message & 0xFF),
                                    static_cast<unsigned char>((message >> 8) & 0xFF),
                                    static_cast<unsigned char>((message >> 16) & 0xFF)};
    const int length = messageLength(bytes[0]);
    if (length == 0)
        return MidiResult::InvalidParameter;
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    // Clears what an earlier incomplete message may have left in the encoder, which would
    // otherwise mix with these bytes.
    snd_midi_event_reset_encode(seq_->encoder);
    // A data byte with its top bit set starts another message: nothing complete results.
    if (snd_midi_event_encode(seq_->encoder, bytes, length, &event) < 0 || event.type == SND_SEQ_EVENT_NONE)
        return MidiResult::InvalidParameter;
    snd_seq_ev_set_source(&event, seq_->port);
    snd_seq_ev_set_dest(&event, found->client, found->port);
    // Direct delivery bypasses the sequencer's queues, so no time stamp or later flush is needed.
    snd_seq_ev_set_direct(&event);
    const int sent = snd_seq_event_output_direct(seq_->seq, &event);
    return sent < 0 ? resultOf(sent) : MidiResult::NoError;
}

int AlsaMidiBackend::closeDevice(int token)
{
    // Dropping the entry is all there is to do: events are addressed to the port directly, and no
    // subscription was made.
    return connections_.remove(token) ? MidiResult::NoError : MidiResult::InvalidHandle;
}
