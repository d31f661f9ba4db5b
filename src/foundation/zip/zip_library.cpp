/*
 * Defines `ZipLibrary`, which opens libzip on demand, from its function list.
 */
#include "foundation/zip/zip_library.h"

#include "foundation/library_on_demand.h"

namespace olvu {

OLVU_LIBRARY_ON_DEMAND(ZipLibrary, "libzip.so.4", "Zip archives", "zip_", OLVU_LIBZIP_FUNCTIONS)

} // namespace olvu
