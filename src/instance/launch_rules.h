#pragma once

#include <string>

namespace olvu::instance {

// `olvu` is a small launcher; the app itself is this program beside it.
inline constexpr const char* kAppExecutableName = "olvu-app";
// Variables the test runner sets (their values are not read): test runs skip the
// single-instance check so that several copies may run side by side.
inline constexpr const char* kTestRunnerVariables[] = {"XCTestConfigurationFilePath",
                                                       "XCTestSessionIdentifier"};

bool runningUnderTestRunner();

// Whether the launcher may hand a launch to a running instance itself: only a plain launch
// outside the test runner. Any argument (a relaunch naming the process to outlive, Qt's own
// options) goes to the app, which settles the claim with everything it knows.
bool mayHandOverDirectly(int argumentCount, bool underTestRunner);

// The app's executable beside the launcher at `launcherPath`.
std::string appExecutableBeside(const std::string& launcherPath);

} // namespace olvu::instance
