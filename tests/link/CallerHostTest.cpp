/*
 * Checks Is_Caller_Host over a table of address pairs: letter case, runs of zeros, a scope suffix
 * and the IPv4-mapped form make no difference to the answer, while a different address does.
 */
#include "link/CallerHost.h"

#include <gtest/gtest.h>

namespace {

TEST(CallerHost, oneHostWhateverSpellingTheVoiceProgramUses)
{
    struct Case {
        const char* served;
        const char* host; // as the listener writes a peer's address
        bool same;
    };
    // In the mapped form ::FFFF:7F00:2 the last two groups hold the IPv4 bytes: 7F00 is 127 and 0,
    // 2 is 0 and 2, so 127.0.0.2.
    const Case cases[] = {
        {"127.0.0.2", "127.0.0.2", true},
        {"::ffff:127.0.0.2", "127.0.0.2", true},
        {"::FFFF:7F00:2", "127.0.0.2", true},
        {"0:0:0:0:0:0:0:2", "::2", true},
        {"2001:DB8:0:0:0:0:0:1", "2001:db8::1", true},
        {"fe80::1%eth0", "fe80::1", true},
        {"::2", "::3", false},
        {"127.0.0.2", "127.0.0.3", false},
        {"::ffff:127.0.0.2", "127.0.0.3", false},
        {"127.0.0.1", "::1", false},
        {"::7f00:2", "127.0.0.2", false}, // not a mapped address
        // What is no address is compared as text.
        {"caller.example.org", "caller.example.org", true},
        {"caller.example.org", "127.0.0.2", false},
        {"127.0.0.2", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Is_Caller_Host(QString::fromLatin1(c.served), QString::fromLatin1(c.host)), c.same)
            << c.served << " / " << c.host;
}

} // namespace
