#pragma once

#include "platform/desktop/OsVersion.h"

#include <QString>

// The kernel's version from uname(2), reported as the NT platform (2): major and
// minor from the release ("6.1.0-18-amd64" gives 6 and 1), the build number is the
// patch level (0 when the release has none).
class UnameOsVersion final : public OsVersion {
public:
    std::optional<OsVersionInfo> query() const override;

    // A kernel release string: "major.minor" with an optional ".patch", each a run
    // of decimal digits that fits 32 bits, anything after the last number ignored.
    // Nothing when the string does not start that way.
    static std::optional<OsVersionInfo> parseRelease(const QString& release);
};
