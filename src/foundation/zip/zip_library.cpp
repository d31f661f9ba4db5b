#include "foundation/zip/zip_library.h"

#include "foundation/library_on_demand.h"

namespace olvu {

namespace {

constexpr const char* kLibraryName = "libzip.so.4";

} // namespace

const ZipLibrary* ZipLibrary::get() {
  return LibraryOnDemand::table<ZipLibrary>(kLibraryName, "Zip archives",
                                            [](const LibraryOnDemand& library, ZipLibrary& table) {
                                              bool complete = true;
#define OLVU_BIND(name) complete = library.bind("zip_" #name, table.name) && complete;
                                              OLVU_LIBZIP_FUNCTIONS(OLVU_BIND)
#undef OLVU_BIND
                                              return complete;
                                            });
}

bool ZipLibrary::isOpen() {
  return LibraryOnDemand::isOpen(kLibraryName);
}

} // namespace olvu
