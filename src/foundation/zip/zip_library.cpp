#include "foundation/zip/zip_library.h"

#include "foundation/library_on_demand.h"

namespace olvu {

namespace {

constexpr const char* kLibraryName = "libzip.so.4";

std::optional<ZipLibrary> openLibrary() {
  const auto library = LibraryOnDemand::open(kLibraryName, "Zip archives");
  if (!library) return std::nullopt;
  ZipLibrary l{};
  bool complete = true;
#define OLVU_LIBZIP_BIND(name) complete = library->bind("zip_" #name, l.name) && complete;
  OLVU_LIBZIP_FUNCTIONS(OLVU_LIBZIP_BIND)
#undef OLVU_LIBZIP_BIND
  return complete ? std::optional(l) : std::nullopt;
}

} // namespace

const ZipLibrary* ZipLibrary::get() {
  static const std::optional<ZipLibrary> library = openLibrary();
  return library ? &*library : nullptr;
}

bool ZipLibrary::isOpen() {
  return LibraryOnDemand::isOpen(kLibraryName);
}

} // namespace olvu
