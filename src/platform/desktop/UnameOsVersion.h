#pragma once

#include "platform/desktop/OsVersion.h"

#include <QString>

// The kernel's version from uname(2), reported as the NT platform (2): major and
// minor from the release ("6.1.0-18-amd64" gives 6 and 1), the build number is the
// patch level (0 when the release has none). Every Linux kernel offers what a check
// for NT 3.51 or later asks for, so the version is reported in the NT line's terms
// (ntVersionOf): a kernel older than 4.0 (2.6, 3.10) as 4.0, and no major above 300
// or minor above 99, so major * 100 + minor lies within 400..30099.
class UnameOsVersion final : public OsVersion {
public:
    std::optional<OsVersionInfo> query() const override;

    // A kernel release string: "major.minor" with an optional ".patch", each a run
    // of decimal digits that fits 32 bits, anything after the last number ignored.
    // Nothing when the string does not start that way.
    static std::optional<OsVersionInfo> parseRelease(const QString& release);
    // A kernel's version as the NT version it stands for (see above).
    static OsVersionInfo ntVersionOf(const OsVersionInfo& kernel);
};
