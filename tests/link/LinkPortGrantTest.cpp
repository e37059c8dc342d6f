/*
 * Checks when binding a port needs CAP_NET_BIND_SERVICE and what the operator is told about it.
 * The first two tests pass plain values to Needed and Notice. The last one takes the capability
 * out of the running process, tries to open a listener on port 163 and compares its startup
 * notices with the text Notice gives for the same ports. The drop changes process state, so a
 * scoped object holds it and undoes it.
 */
#include "link/LinkPortGrant.h"
#include "LinkFixture.h"

#include <QCoreApplication>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using Link = LinkFixture;

// Takes the right to bind low ports out of this process's effective set for the
// test's duration (it stays permitted, so it comes back at the end).
class WithoutBindRight {
public:
    WithoutBindRight()
    {
        // On failure dropped_ stays false, so the destructor changes nothing.
        if (::syscall(SYS_capget, &header_, data_) != 0)
            return;
        saved_ = data_[0].effective;
        // Version 3 of the header spreads 64 capabilities over two elements; data_[0] holds
        // numbers 0 to 31, and this one is among them.
        data_[0].effective &= ~(1u << CAP_NET_BIND_SERVICE);
        dropped_ = ::syscall(SYS_capset, &header_, data_) == 0;
    }
    ~WithoutBindRight()
    {
        if (!dropped_)
            return;
        // The other sets in data_ are still those read by capget, so this call changes the
        // effective set alone.
        data_[0].effective = saved_;
        ::syscall(SYS_capset, &header_, data_);
    }
    WithoutBindRight(const WithoutBindRight&) = delete;
    WithoutBindRight& operator=(const WithoutBindRight&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data_[2]{};
    __u32 saved_ = 0;
    bool dropped_ = false;
};

TEST(LinkPortGrant, isNeededOnlyForAPrivilegedPortWithoutTheRight)
{
    // Right - 1 in the table sets every lower bit but not this one: other capabilities do not
    // help.
    constexpr quint64 Right = quint64(1) << CAP_NET_BIND_SERVICE;
    const struct {
        quint16 port;
        // The first port that needs no right: with start 163, port 163 is free to bind and 162 is
        // not. Port 0 needs nothing at any start.
        int start;
        quint64 effective;
        bool needed;
    } cases[] = {
        {163, 1024, 0, true},      {251, 1024, Right - 1, true},
        {163, 1024, Right, false}, {163, 1024, ~quint64(0), false},
        {1163, 1024, 0, false},    {163, 0, 0, false},
        {163, 163, 0, false},      {162, 163, 0, true},
        {0, 1024, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkPortGrant::Needed(c.port, c.start, c.effective), c.needed)
            << c.port << " start " << c.start << " effective " << c.effective;
}

TEST(LinkPortGrant, noticeNamesTheProgramAsAShellWord)
{
    EXPECT_EQ(
        LinkPortGrant::Notice(163, 251, QStringLiteral("/usr/local/bin/quorvn32")),
        QStringLiteral("SYS:To let the station use ports 163 and 251, run once: sudo setcap "
                       "cap_net_bind_service=+ep /usr/local/bin/quorvn32 - then start the station again."));
    // A quote cannot stand inside a single-quoted shell word, so it is written as: close the word,
    // an escaped quote, open it again.
    EXPECT_TRUE(LinkPortGrant::Notice(163, 251, QStringLiteral("/home/o'brien/my build/quorvn32"))
                    .contains(QLatin1String("+ep '/home/o'\\''brien/my build/quorvn32' - then")));
}

// A listener refused its privileged port for want of the right says so and, once,
// what to do about it; a port refused for another reason (taken) does not.
TEST_F(Link, aProtectedListenerPortSaysWhatToDoOnce)
{
    // Declared before the connections, so the right comes back only after they are destroyed.
    WithoutBindRight dropped;
    LinkConnections::Ports ports = link->ports();
    ports.listen = 163;
    ports.caller = 251;
    if (!LinkPortGrant::Needed(ports.listen))
        GTEST_SKIP() << "this process may bind port 163 whatever its rights";
    LinkConnections second(boxes, state, receive, status, SndTab, ports);
    EXPECT_FALSE(second.Open_Listener());
    // ASSERT, because the checks below index both notices.
    ASSERT_EQ(second.Startup_Notices().size(), 2) << second.Startup_Notices().join('|').toStdString();
    EXPECT_TRUE(
        second.Startup_Notices()[0].startsWith(QStringLiteral("SYS:Link listener not open on port 163: ")));
    EXPECT_EQ(second.Startup_Notices()[1],
              LinkPortGrant::Notice(163, 251, QCoreApplication::applicationFilePath()));
}

} // namespace
