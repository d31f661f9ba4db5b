#include "instance/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace olvu::instance {
namespace {

// "." and ".." resolved, doubled and trailing slashes dropped, as the app cleans paths.
std::string cleaned(const char* path) {
  std::string text = std::filesystem::path(path).lexically_normal().string();
  while (text.size() > 1 && text.back() == '/')
    text.pop_back();
  return text;
}

// Set, and absolute: the XDG rules say relative values are invalid and must be ignored.
const char* absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? value : nullptr;
}

} // namespace

std::string runtimeFolder() {
  if (const char* runtime = absoluteVariable("XDG_RUNTIME_DIR")) {
    struct stat info {};
    if (::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && ::access(runtime, W_OK) == 0)
      return cleaned(runtime) + '/' + kBundleIdentifier;
  }
  std::string caches;
  if (const char* cacheHome = absoluteVariable("XDG_CACHE_HOME")) {
    caches = cleaned(cacheHome);
  } else {
    const char* home = std::getenv("HOME");
    caches = cleaned(home && home[0] ? home : "/") + "/.cache";
  }
  return caches + '/' + kBundleIdentifier + "/runtime";
}

} // namespace olvu::instance
