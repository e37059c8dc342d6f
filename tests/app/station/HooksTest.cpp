#include "StationFixture.h"

#include "platform/core/Hook.h"

#include <set>

namespace {

using Hooks = StationFixture;

TEST_F(Hooks, theRealStationSetsEveryHookItWires)
{
    const auto hooks = station->hooks();
    EXPECT_EQ(hooks.size(), 25u);
    std::set<QString> names;
    for (const auto& hook : hooks) {
        EXPECT_TRUE(hook.set) << hook.name.toStdString() << " is not set";
        EXPECT_TRUE(names.insert(hook.name).second) << hook.name.toStdString() << " is listed twice";
    }
}

TEST(UnsetHook, isAWiringFaultThatNamesTheHookAndAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Hook<int(const QString&)> lookUp{"Validate_Web_QRZ"};
    EXPECT_FALSE(lookUp.isSet());
    EXPECT_DEATH((void)lookUp(QStringLiteral("K5ABC")), "Validate_Web_QRZ");

    Hook<int(const QString&)> set{"Validate_UALR"};
    set = [](const QString& cs) { return int(cs.size()); };
    EXPECT_EQ(set(QStringLiteral("K5ABC")), 5);
}

} // namespace
