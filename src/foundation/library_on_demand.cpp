#include "foundation/library_on_demand.h"

#include <QtGlobal>

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace olvu {

std::optional<LibraryOnDemand> LibraryOnDemand::open(const char* soname, const char* purpose) {
  // dlmopen into the main namespace is dlopen, except that a sanitizer's dlopen wrapper does
  // not stand between: the loader then searches the RUNPATH of our program (where the
  // modules of the build are), not that of the sanitizer's library.
  void* handle = dlmopen(LM_ID_BASE, soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    qWarning("%s: unavailable: %s", purpose, dlerror());
    return std::nullopt;
  }
  return LibraryOnDemand(handle);
}

bool LibraryOnDemand::isOpen(const char* soname) {
  void* handle = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

void* LibraryOnDemand::symbol(const char* name) const {
  void* found = dlsym(handle_, name);
  if (found == nullptr) qWarning("%s", dlerror());
  return found;
}

void* LibraryOnDemand::moduleSymbol(const char* soname, const char* purpose, const char* name) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::string>, void*> looked;
  const std::lock_guard lock(mutex);
  const auto key = std::make_pair(std::string(soname), std::string(name));
  if (const auto known = looked.find(key); known != looked.end()) return known->second;
  // A module that cannot be opened is tried once: its warning is not repeated at each use.
  void* found = nullptr;
  if (const std::optional<LibraryOnDemand> library = open(soname, purpose))
    found = library->symbol(name);
  looked.emplace(key, found);
  return found;
}

} // namespace olvu
