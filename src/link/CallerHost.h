#pragma once

#include <QString>

// Whether a listener peer's address (as the listener writes it: IPv4 in dotted form)
// names the host of the served caller, whose address came from the voice program in
// whatever spelling it uses. Both are compared as addresses: an IPv4-mapped IPv6
// address is its IPv4 address, and an IPv6 address matches in any of its spellings.
// Only a served address that is no address at all is compared as text.
bool Is_Caller_Host(const QString& served, const QString& host);
