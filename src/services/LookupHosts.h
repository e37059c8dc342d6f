#pragma once

#include <QString>

// The host names of the three look-up services: compiled defaults, each overridden by
// its environment variable (QRZ_HOST, HAMCALL_HOST, UALR_HOST) when that is set and
// not empty. They enter only the default addresses of the look-ups and the links of
// the location page; an address stored in the settings is used as stored.
struct LookupHosts {
    QString QRZ_Host = QStringLiteral("www.qrz.com");
    QString HamCall_Host = QStringLiteral("hamcall.net");
    QString UALR_Host = QStringLiteral("callsign.ualr.edu");

    static LookupHosts fromEnvironment();
};
