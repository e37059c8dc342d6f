/*
 * Reads the kernel release with uname and turns it into version fields. query() gives the string
 * to parseRelease() and the parsed numbers to ntVersionOf(), which brings them into the reported
 * range. While parsing, readNumber() and skipDot() share one position and move it only on success.
 * A failed call or an unreadable release gives no version.
 */
#include "platform/desktop/UnameOsVersion.h"

#include <sys/utsname.h>

#include <algorithm>
#include <limits>

namespace {

// Only ASCII digits count, because readNumber() gets the value by subtracting '0'.
bool isDigitAt(const QString& text, qsizetype pos)
{
    return pos < text.size() && text.at(pos) >= QLatin1Char('0') && text.at(pos) <= QLatin1Char('9');
}

// Reads the run of decimal digits at pos and moves past it; nothing (pos kept) when
// there is none or it does not fit 32 bits.
std::optional<quint32> readNumber(const QString& text, qsizetype& pos)
{
    qsizetype at = pos;
    quint64 value = 0;
    while (isDigitAt(text, at)) {
        value = value * 10 + static_cast<quint64>(text.at(at).unicode() - u'0');
        // Tested after each digit, so the 64-bit value cannot overflow: 4294967295 passes,
        // 4294967296 is refused.
        if (value > std::numeric_limits<quint32>::max())
            return std::nullopt;
        ++at;
    }
    if (at == pos)
        return std::nullopt;
    pos = at;
    return static_cast<quint32>(value);
}

bool skipDot(const QString& text, qsizetype& pos)
{
    if (pos < text.size() && text.at(pos) == QLatin1Char('.')) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

std::optional<OsVersionInfo> UnameOsVersion::parseRelease(const QString& release)
{
    qsizetype pos = 0;
    const auto major = readNumber(release, pos);
    if (!major || !skipDot(release, pos))
        return std::nullopt;
    const auto minor = readNumber(release, pos);
    if (!minor)
        return std::nullopt;
    quint32 patch = 0;
    // A dot with no digit behind it is no error: "6.1.x" and "6.1-rc1" both give 6.1 with patch 0.
    if (skipDot(release, pos) && isDigitAt(release, pos)) {
        const auto p = readNumber(release, pos);
        if (!p)
            return std::nullopt; // a patch level too large for 32 bits
        patch = *p;
    }
    OsVersionInfo info;
    info.majorVersion = *major;
    info.minorVersion = *minor;
    info.buildNumber = patch;
    info.platformId = OsVersionInfo::PlatformNt;
    return info;
}

OsVersionInfo UnameOsVersion::ntVersionOf(const OsVersionInfo& kernel)
{
    OsVersionInfo nt = kernel;
    nt.platformId = OsVersionInfo::PlatformNt;
    // The minor goes along with the major here: 3.10 becomes 4.0, not 4.10. From 4 on each is
    // capped by itself, so 5.120 becomes 5.99.
    if (kernel.majorVersion < 4) {
        nt.majorVersion = 4;
        nt.minorVersion = 0;
    } else {
        nt.majorVersion = std::min<quint32>(kernel.majorVersion, 300);
        nt.minorVersion = std::min<quint32>(kernel.minorVersion, 99);
    }
    return nt;
}

std::optional<OsVersionInfo> UnameOsVersion::query() const
{
    utsname names{};
    if (::uname(&names) != 0)
        return std::nullopt;
    const auto kernel = parseRelease(QString::fromLocal8Bit(names.release));
    if (!kernel)
        return std::nullopt;
    return ntVersionOf(*kernel);
}
