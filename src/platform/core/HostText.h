#pragma once

#include <QString>

// Whether a text can name a remote host for the network layers: an address or a host
// name of at most 255 characters, with no blanks or control characters. The empty text
// passes (no host); callers that need one check for it.
inline bool isHostText(const QString& host)
{
    constexpr qsizetype MaxHostLength = 255;
    if (host.size() > MaxHostLength)
        return false;
    for (const QChar c : host)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}
