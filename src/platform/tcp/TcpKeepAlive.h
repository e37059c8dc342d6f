#pragma once

class QAbstractSocket;

// TCP keepalive on a connected socket, so that a peer that vanished without closing
// (cable pulled, NAT state dropped) ends the connection as a failure within a few
// minutes: the first probe after IdleSeconds without traffic, then up to Probes
// probes IntervalSeconds apart. Nothing else of the connection changes.
class TcpKeepAlive {
public:
    static constexpr int IdleSeconds = 60;
    static constexpr int IntervalSeconds = 10;
    static constexpr int Probes = 3;

    TcpKeepAlive() = delete;

    // false when the system refused one of the options.
    static bool enable(QAbstractSocket& socket);
};
