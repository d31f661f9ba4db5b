/*
 * Checks an environment for the names in instance::kTestRunnerVariables, stopping at the first one
 * present; the overload without arguments passes the system environment.
 */
#include "app/olvu_runtime_environment.h"

#include "instance/launch_rules.h"

namespace olvu::OlvuRuntimeEnvironment {

bool isRunningTests(const QProcessEnvironment& environment) {
  for (const char* name : instance::kTestRunnerVariables)
    if (environment.contains(QLatin1String(name))) return true;
  return false;
}

bool isRunningTests() {
  return isRunningTests(QProcessEnvironment::systemEnvironment());
}

} // namespace olvu::OlvuRuntimeEnvironment
