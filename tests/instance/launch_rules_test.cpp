/*
 * Checks two launch decisions through plain function calls: when a launch may be handed over
 * directly, and where the app executable is looked for.
 */
#include "instance/launch_rules.h"

#include <gtest/gtest.h>

namespace olvu::instance {
namespace {

TEST(LaunchRulesTest, OnlyAPlainLaunchOutsideTheTestRunnerIsHandedOverDirectly) {
  EXPECT_TRUE(mayHandOverDirectly(1, false));
  EXPECT_TRUE(mayHandOverDirectly(0, false));
  EXPECT_FALSE(mayHandOverDirectly(1, true));
  EXPECT_FALSE(mayHandOverDirectly(3, false)); // a relaunch names the process to outlive
}

// The app path is the launcher's path with "-app" added; a launcher named without a folder gets
// "./" in front.
TEST(LaunchRulesTest, AppIsFoundBesideTheLauncher) {
  const struct {
    const char* launcher;
    const char* app;
  } cases[] = {
      {"/usr/bin/olvu", "/usr/bin/olvu-app"},
      {"/work/build dir/src/olvu", "/work/build dir/src/olvu-app"},
      {"/olvu", "/olvu-app"},
      {"olvu", "./olvu-app"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(appExecutableBeside(c.launcher), c.app) << c.launcher;
}

} // namespace
} // namespace olvu::instance
