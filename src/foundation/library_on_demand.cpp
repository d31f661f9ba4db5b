#include "foundation/library_on_demand.h"

#include <QtGlobal>

#include <dlfcn.h>

namespace olvu {

std::optional<LibraryOnDemand> LibraryOnDemand::open(const char* soname, const char* purpose) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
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

} // namespace olvu
