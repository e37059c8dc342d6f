#pragma once

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <vector>

// The far end of the link in the benchmark: a plain blocking socket on loopback,
// driven from its own thread so that the reader under test has the GUI thread to
// itself. Lines end LF CR, as on the link.
class FloodPeer {
public:
    using Clock = std::chrono::steady_clock;

    FloodPeer() = default;
    ~FloodPeer();
    FloodPeer(const FloodPeer&) = delete;
    FloodPeer& operator=(const FloodPeer&) = delete;

    bool connectTo(std::uint16_t port);
    void close();
    // Reads until the received bytes hold the marker; false when the link closed.
    [[nodiscard]] bool readUntil(const QByteArray& marker);
    bool writeAll(const QByteArray& bytes);

    // The flood: lines "CHAT:" lines and then one "DTMF:" line.
    static QByteArray floodBytes(int lines);
    // Sends the flood; the seconds until the two answers of its "DTMF:" line have
    // come back.
    double flood(const QByteArray& bytes);
    // One "DTMF:" line and its answers, count times; each round trip in microseconds.
    std::vector<double> roundTrips(int count);

    static const QByteArray LastAnswer;

private:
    int fd_ = -1;
    QByteArray received_;
};
