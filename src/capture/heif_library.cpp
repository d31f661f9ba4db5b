#include "capture/heif_library.h"

#include "foundation/library_on_demand.h"

namespace olvu {

namespace {

constexpr const char* kLibraryName = "libheif.so.1";

std::optional<HeifLibrary> open() {
  const auto library = LibraryOnDemand::open(kLibraryName, "HEIF images");
  if (!library) return std::nullopt;
  HeifLibrary l{};
  bool complete = true;
#define OLVU_LIBHEIF_BIND(name) complete = library->bind("heif_" #name, l.name) && complete;
  OLVU_LIBHEIF_FUNCTIONS(OLVU_LIBHEIF_BIND)
#undef OLVU_LIBHEIF_BIND
  return complete ? std::optional(l) : std::nullopt;
}

} // namespace

const HeifLibrary* HeifLibrary::get() {
  static const std::optional<HeifLibrary> library = open();
  return library ? &*library : nullptr;
}

bool HeifLibrary::isOpen() {
  return LibraryOnDemand::isOpen(kLibraryName);
}

} // namespace olvu
