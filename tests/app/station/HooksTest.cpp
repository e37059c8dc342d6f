#include "StationFixture.h"

#include "platform/core/Hook.h"
#include "platform/core/HookRegistry.h"

#include <QProcess>

#include <algorithm>

namespace {

using Hooks = StationFixture;

// Every hook the station's parts hold is found as it is made, so a hook added to any
// part and left out of the wiring fails here.
TEST_F(Hooks, theRealStationSetsEveryHookItsPartsHold)
{
    const auto hooks = station->hooks();
    ASSERT_FALSE(hooks.empty());
    for (size_t i = 0; i < hooks.size(); ++i)
        EXPECT_TRUE(hooks[i].set) << "hook " << i << ", " << hooks[i].name.toStdString() << ", is not set";

    // Hooks of every part are among them, those of parts within parts too.
    const auto found = [&](const char* name) {
        return std::count_if(hooks.begin(), hooks.end(),
                             [&](const Station::HookState& h) { return h.name == QLatin1String(name); });
    };
    EXPECT_EQ(found("Link_Receive"), 1);
    EXPECT_EQ(found("Wave_Play"), 2); // iphone, admission
    EXPECT_EQ(found("TNC_Send"), 2);  // protocol.devices, admission.tnc
    EXPECT_EQ(found("DTMF_Play"), 2); // protocol.devices, ident.morse
    EXPECT_EQ(found("RAD_Open"), 1);  // admission.greeting
    EXPECT_EQ(found("Morse_Defaults"), 1);
    EXPECT_EQ(found("Send_Link_Message"), 1);

    // A hook that loses its routine reads as unset.
    station->admission.Wave_Play = std::function<void(int)>();
    const auto after = station->hooks();
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const Station::HookState& h) { return !h.set; }),
              1);
}

TEST(HookRegistry, findsTheHooksMadeWhileItCollectsAndNoOthers)
{
    struct Part {
        Hook<void()> first{"First"};
        Hook<int(int)> second{"Second"};
    };
    HookRegistry registry;
    Part part;
    {
        HookRegistry inner; // collects while it lives and has not stopped
        const Hook<void()> innerHook{"Inner"};
        ASSERT_EQ(inner.hooks().size(), 1u);
        inner.stopCollecting();
        const Hook<void()> afterInner{"AfterInner"};
        EXPECT_EQ(inner.hooks().size(), 1u);
        ASSERT_EQ(registry.hooks().size(), 3u);
        EXPECT_STREQ(registry.hooks()[2]->name(), "AfterInner");
    }
    // The hooks that went away left it.
    ASSERT_EQ(registry.hooks().size(), 2u);
    EXPECT_STREQ(registry.hooks()[0]->name(), "First");
    EXPECT_STREQ(registry.hooks()[1]->name(), "Second");
    EXPECT_FALSE(registry.hooks()[1]->isSet());
    part.second = [](int n) { return n + 1; };
    EXPECT_TRUE(registry.hooks()[1]->isSet());
    registry.stopCollecting();
    const Hook<void()> later{"Later"};
    EXPECT_EQ(registry.hooks().size(), 2u);
}

TEST(UnsetHook, isAWiringFaultThatNamesTheHookAndAbortsTheTests)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Hook<int(const QString&)> lookUp{"Validate_Web_QRZ"};
    EXPECT_FALSE(lookUp.isSet());
    EXPECT_DEATH((void)lookUp(QStringLiteral("K5ABC")), "Validate_Web_QRZ");

    Hook<int(const QString&)> set{"Validate_UALR"};
    set = [](const QString& cs) { return int(cs.size()); };
    EXPECT_EQ(set(QStringLiteral("K5ABC")), 5);
}

// A program linked as the station's program is (see src/platform/core): outside a
// debug build an unset hook is named once and the program goes on.
TEST(UnsetHook, inTheProgramBuiltForRunningIsNamedOnceAndSkipped)
{
    QProcess program;
    program.start(QStringLiteral(UNSET_HOOK_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(10000));
    const QByteArray said = program.readAllStandardError();
    if (QUORVN32_DEBUG_BUILD) {
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
        EXPECT_TRUE(said.contains("the hook Example_Hook is called but was never set")) << said.toStdString();
        return;
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(said.count("the hook Example_Hook is called but was never set; the call does nothing\n"), 1)
        << said.toStdString();
    EXPECT_EQ(program.readAllStandardOutput(), "went on\n");
}

} // namespace
