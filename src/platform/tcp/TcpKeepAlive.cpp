/*
 * Sets the keepalive timings on the socket's descriptor and then switches keepalive on; a socket
 * without a descriptor gives false.
 */
#include "platform/tcp/TcpKeepAlive.h"

#include <QAbstractSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

bool TcpKeepAlive::enable(QAbstractSocket& socket)
{
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0)
        return false;
    const auto set = [fd](int level, int option, int value) {
        return ::setsockopt(int(fd), level, option, &value, sizeof value) == 0;
    };
    bool ok = set(IPPROTO_TCP, TCP_KEEPIDLE, IdleSeconds);
    // The call stands before && ok, so a refused option does not keep the later ones from being
    // tried.
    ok = set(IPPROTO_TCP, TCP_KEEPINTVL, IntervalSeconds) && ok;
    ok = set(IPPROTO_TCP, TCP_KEEPCNT, Probes) && ok;
    return set(SOL_SOCKET, SO_KEEPALIVE, 1) && ok;
}
