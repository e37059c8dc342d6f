/*
 * Parses both spellings with QHostAddress and compares the parsed values.
 */
#include "link/CallerHost.h"

#include <QHostAddress>

bool Is_Caller_Host(const QString& served, const QString& host)
{
    QHostAddress caller;
    if (!caller.setAddress(served))
        return served == host;
    QHostAddress peer;
    // A peer that does not parse never matches a served address that did.
    if (!peer.setAddress(host))
        return false;
    // A zone names the interface, not the host.
    caller.setScopeId(QString());
    peer.setScopeId(QString());
    return caller.isEqual(peer, QHostAddress::ConvertV4MappedToIPv4);
}
