#include "services/UpdateAccount.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// The password is taken into the station once and leaves the process environment, so
// no program started later inherits it; the path of a password file stays.
TEST(UpdateAccountTake, thePasswordLeavesTheEnvironmentAndStaysWithTheStation)
{
    qputenv("UPDATE_PASSWORD", "s3cret pass");
    qputenv("UPDATE_PASSWORD_FILE", "/nonexistent/password");
    qputenv("UPDATE_USER", "node7");
    const auto account = UpdateAccount::takeFromEnvironment();
    EXPECT_FALSE(qEnvironmentVariableIsSet("UPDATE_PASSWORD"));
    EXPECT_FALSE(QProcessEnvironment::systemEnvironment().contains(QStringLiteral("UPDATE_PASSWORD")));
    EXPECT_EQ(qEnvironmentVariable("UPDATE_PASSWORD_FILE"), QStringLiteral("/nonexistent/password"));
    for (int i = 0; i < 2; ++i) {
        const UpdateAccount taken = account();
        EXPECT_EQ(taken.password, QStringLiteral("s3cret pass"));
        EXPECT_EQ(taken.user, QStringLiteral("node7"));
        EXPECT_TRUE(taken.refused.isEmpty()) << "the variable wins over the file, as before";
    }

    // Without the variable, each call reads the file anew.
    const auto fromFile = UpdateAccount::takeFromEnvironment();
    EXPECT_TRUE(fromFile().password.isEmpty());
    EXPECT_FALSE(fromFile().refused.isEmpty());
    qunsetenv("UPDATE_PASSWORD_FILE");
    qunsetenv("UPDATE_USER");
}

} // namespace
