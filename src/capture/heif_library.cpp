/*
 * Instantiates the on-demand loading macro for HeifLibrary with libheif's function list.
 */
#include "capture/heif_library.h"

#include "foundation/library_on_demand.h"

namespace olvu {

OLVU_LIBRARY_ON_DEMAND(HeifLibrary, "libheif.so.1", "HEIF images", "heif_", OLVU_LIBHEIF_FUNCTIONS)

} // namespace olvu
