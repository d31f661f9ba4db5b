#include "instance/launch_rules.h"

#include <cstdlib>

namespace olvu::instance {

bool runningUnderTestRunner() {
  for (const char* name : kTestRunnerVariables)
    if (std::getenv(name)) return true;
  return false;
}

bool mayHandOverDirectly(int argumentCount, bool underTestRunner) {
  return argumentCount <= 1 && !underTestRunner;
}

std::string appExecutableBeside(const std::string& launcherPath) {
  const std::size_t slash = launcherPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : launcherPath.substr(0, slash);
  return folder + '/' + kAppExecutableName;
}

} // namespace olvu::instance
