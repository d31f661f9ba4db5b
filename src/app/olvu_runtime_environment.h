#pragma once

#include <QProcessEnvironment>

namespace olvu {

// Whether the process runs under the test runner. Test runs skip the single-instance check,
// disk-space monitoring and the updater, so that several copies may run side by side.
namespace OlvuRuntimeEnvironment {

// True when "XCTestConfigurationFilePath" or "XCTestSessionIdentifier" is present (the value
// is not read). Evaluated anew at every call.
bool isRunningTests();
bool isRunningTests(const QProcessEnvironment& environment);

} // namespace OlvuRuntimeEnvironment
} // namespace olvu
