#pragma once

#include <QtGlobal>

#include <optional>

// The running system's version, in the fields the station reads.
struct OsVersionInfo {
    // Platform ids: 1 for the old consumer line, 2 for the NT line (every Linux).
    static constexpr quint32 PlatformWindows = 1;
    static constexpr quint32 PlatformNt = 2;

    quint32 majorVersion = 0;
    quint32 minorVersion = 0;
    quint32 buildNumber = 0;
    quint32 platformId = 0;

    bool operator==(const OsVersionInfo&) const = default;
};

class OsVersion {
public:
    OsVersion() = default;
    OsVersion(const OsVersion&) = delete;
    OsVersion& operator=(const OsVersion&) = delete;
    virtual ~OsVersion() = default;

    // The version, or nothing when the system does not tell it.
    virtual std::optional<OsVersionInfo> query() const = 0;
};
