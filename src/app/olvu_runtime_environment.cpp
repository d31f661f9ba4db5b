#include "app/olvu_runtime_environment.h"

namespace olvu::OlvuRuntimeEnvironment {

bool isRunningTests(const QProcessEnvironment& environment) {
  return environment.contains(QStringLiteral("XCTestConfigurationFilePath")) ||
         environment.contains(QStringLiteral("XCTestSessionIdentifier"));
}

bool isRunningTests() {
  return isRunningTests(QProcessEnvironment::systemEnvironment());
}

} // namespace olvu::OlvuRuntimeEnvironment
