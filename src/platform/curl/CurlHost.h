#pragma once

#include <QString>

// The server part of a URL from a setting or a box: a host name, an IPv4 address or
// a bracketed IPv6 address, optionally ":port". Anything else (blanks, "/", "@",
// "?", "#") could change what the URL means and is refused.
class CurlHost {
public:
    CurlHost() = delete;

    // The reason the text is refused, or the empty text.
    static QString check(const QString& server);
};
