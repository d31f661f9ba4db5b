#include "foundation/library_on_demand.h"

#include <QtGlobal>

#include <dlfcn.h>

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

} // namespace olvu
