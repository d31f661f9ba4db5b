#include "capture/heif_library.h"

#include <QtGlobal>

#include <optional>

#include <dlfcn.h>

namespace olvu {

namespace {

constexpr const char* kLibraryName = "libheif.so.1";

std::optional<HeifLibrary> open() {
  // Never closed: decoded images and contexts may outlive any one caller.
  void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    qWarning("HEIF images cannot be read or written: %s", dlerror());
    return std::nullopt;
  }
  HeifLibrary l{};
  bool complete = true;
  const auto bind = [&](const char* name, auto& function) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
    if (function == nullptr) {
      qWarning("libheif has no %s", name);
      complete = false;
    }
  };
#define OLVU_LIBHEIF_BIND(name) bind("heif_" #name, l.name);
  OLVU_LIBHEIF_FUNCTIONS(OLVU_LIBHEIF_BIND)
#undef OLVU_LIBHEIF_BIND
  if (!complete) return std::nullopt;
  return l;
}

} // namespace

const HeifLibrary* HeifLibrary::get() {
  static const std::optional<HeifLibrary> library = open();
  return library ? &*library : nullptr;
}

bool HeifLibrary::isOpen() {
  void* library = dlopen(kLibraryName, RTLD_LAZY | RTLD_NOLOAD);
  if (library != nullptr) dlclose(library);
  return library != nullptr;
}

} // namespace olvu
