#include "instance/activation_socket.h"
#include "instance/launch_rules.h"
#include "instance/runtime_folder.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// `olvu` as a user starts it. While an instance runs, a launch only has to say "activate":
// this program does so over the instance's socket without loading Qt or any other library of
// the app, and exits. Otherwise it becomes the app (same process, same arguments), which makes
// the full single-instance claim itself.
int main(int argc, char** argv) {
  using namespace olvu::instance;
  if (mayHandOverDirectly(argc, runningUnderTestRunner()) &&
      sendActivation(runtimeFolder() + '/' + kSocketFileName) == Delivery::Delivered)
    return 0;

  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (length <= 0) {
    std::fprintf(stderr, "olvu: cannot find its own program file: %s\n", std::strerror(errno));
    return 127;
  }
  std::string app = appExecutableBeside(std::string(self, std::size_t(length)));
  std::vector<char*> arguments{app.data()};
  if (argc > 1) arguments.insert(arguments.end(), argv + 1, argv + argc);
  arguments.push_back(nullptr);
  ::execv(app.c_str(), arguments.data());
  std::fprintf(stderr, "olvu: cannot start %s: %s\n", app.c_str(), std::strerror(errno));
  return 127;
}
