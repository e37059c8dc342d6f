/*
 * Checks how a kernel release string is parsed into a version and how that version is mapped to NT
 * numbers which a 16-bit check accepts. The first two tests are tables over static functions and
 * need no particular machine. The last one asks the running kernel, so it can assert just the
 * platform and a lower bound.
 */
#include "platform/desktop/UnameOsVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(UnameOsVersion, parseRelease_readsMajorMinorAndPatchAsNt)
{
    // Major and minor are required, a missing patch reads as 0, and text after the numbers is
    // ignored: "6.10+deb13" gives 6, 10, 0. The first number must stand at the very start, and a
    // number beyond 32 bits is refused, not wrapped.
    struct Case {
        const char* release;
        std::optional<OsVersionInfo> info;
    } cases[] = {
        {"6.1.0-18-amd64", OsVersionInfo{6, 1, 0, 2}},
        {"5.15.133.1-microsoft-standard-WSL2", OsVersionInfo{5, 15, 133, 2}},
        {"6.8.0-rc3", OsVersionInfo{6, 8, 0, 2}},
        {"4.19.260", OsVersionInfo{4, 19, 260, 2}},
        {"3.2", OsVersionInfo{3, 2, 0, 2}},
        {"6.10+deb13", OsVersionInfo{6, 10, 0, 2}},
        {"6.1.", OsVersionInfo{6, 1, 0, 2}},
        {"6", std::nullopt},
        {"6.", std::nullopt},
        {"", std::nullopt},
        {"linux-6.1", std::nullopt},
        {" 6.1", std::nullopt},
        {"4294967296.1", std::nullopt},
        {"6.1.4294967296", std::nullopt},
        {"4294967295.0", OsVersionInfo{4294967295u, 0, 0, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnameOsVersion::parseRelease(QString::fromLatin1(c.release)), c.info) << c.release;
}

// No Linux kernel is an NT older than 3.51: the check's rule (major * 100 + minor,
// kept in 16 bits, at least 351) accepts every one.
TEST(UnameOsVersion, ntVersionOf_neverReportsAnNtTheCheckRefuses)
{
    // Majors below 4 become 4.0. A minor stops at 99 so that it cannot spill into the hundreds:
    // 6.150 would count as 750, the same as 7.50. The largest major becomes 300, which counts as
    // 30000 and still fits.
    struct Case {
        OsVersionInfo kernel;
        quint32 major, minor;
    } cases[] = {
        {{2, 6, 32, 2}, 4, 0},
        {{3, 10, 0, 2}, 4, 0},
        {{3, 99, 0, 2}, 4, 0},
        {{4, 0, 0, 2}, 4, 0},
        {{6, 1, 0, 2}, 6, 1},
        {{6, 150, 0, 2}, 6, 99},
        {{4294967295u, 0, 0, 2}, 300, 0},
    };
    for (const Case& c : cases) {
        const OsVersionInfo nt = UnameOsVersion::ntVersionOf(c.kernel);
        EXPECT_EQ(nt.platformId, OsVersionInfo::PlatformNt);
        EXPECT_EQ(nt.majorVersion, c.major) << c.kernel.majorVersion << '.' << c.kernel.minorVersion;
        EXPECT_EQ(nt.minorVersion, c.minor) << c.kernel.majorVersion << '.' << c.kernel.minorVersion;
        EXPECT_EQ(nt.buildNumber, c.kernel.buildNumber);
        // Widened before multiplying, so a huge major would show up as too large instead of
        // wrapping around in 32 bits.
        const qint64 v = qint64(nt.majorVersion) * 100 + nt.minorVersion;
        EXPECT_GE(v, 351);
        EXPECT_LE(v, 32767);
    }
}

TEST(UnameOsVersion, query_reportsTheRunningKernelAsNt)
{
    const auto info = UnameOsVersion().query();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->platformId, OsVersionInfo::PlatformNt);
    EXPECT_GE(info->majorVersion, 4u);
}

} // namespace
