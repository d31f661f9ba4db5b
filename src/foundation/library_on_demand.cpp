#include "foundation/library_on_demand.h"

#include <QtGlobal>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

namespace olvu {

namespace {

// `soname` looked for along the program's own search path (its RUNPATH, where our modules
// are). dlopen searches the RUNPATH of the object that calls it, and under the address
// sanitizer that caller is the sanitizer's interceptor, which has none.
void* openAlongProgramPath(const char* soname, int flags) {
  if (std::strchr(soname, '/') != nullptr) return nullptr;
  void* program = dlopen(nullptr, RTLD_LAZY);
  Dl_serinfo size{};
  if (program == nullptr || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0) return nullptr;
  std::vector<char> buffer(size.dls_size);
  auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
  *info = size;
  if (dlinfo(program, RTLD_DI_SERINFO, info) != 0) return nullptr;
  for (unsigned i = 0; i < info->dls_cnt; ++i) {
    const std::string path = std::string(info->dls_serpath[i].dls_name) + '/' + soname;
    if (void* handle = dlopen(path.c_str(), flags)) return handle;
  }
  return nullptr;
}

} // namespace

std::optional<LibraryOnDemand> LibraryOnDemand::open(const char* soname, const char* purpose) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle != nullptr) return LibraryOnDemand(handle);
  const std::string error = dlerror();
  handle = openAlongProgramPath(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    qWarning("%s: unavailable: %s", purpose, error.c_str());
    return std::nullopt;
  }
  return LibraryOnDemand(handle);
}

bool LibraryOnDemand::isOpen(const char* soname) {
  void* handle = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) handle = openAlongProgramPath(soname, RTLD_LAZY | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

void* LibraryOnDemand::symbol(const char* name) const {
  void* found = dlsym(handle_, name);
  if (found == nullptr) qWarning("%s", dlerror());
  return found;
}

} // namespace olvu
