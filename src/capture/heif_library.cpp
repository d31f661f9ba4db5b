#include "capture/heif_library.h"

#include "foundation/library_on_demand.h"

namespace olvu {

namespace {

constexpr const char* kLibraryName = "libheif.so.1";

} // namespace

const HeifLibrary* HeifLibrary::get() {
  return LibraryOnDemand::table<HeifLibrary>(
      kLibraryName, "HEIF images", [](const LibraryOnDemand& library, HeifLibrary& table) {
        bool complete = true;
#define OLVU_BIND(name) complete = library.bind("heif_" #name, table.name) && complete;
        OLVU_LIBHEIF_FUNCTIONS(OLVU_BIND)
#undef OLVU_BIND
        return complete;
      });
}

bool HeifLibrary::isOpen() {
  return LibraryOnDemand::isOpen(kLibraryName);
}

} // namespace olvu
