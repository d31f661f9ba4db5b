/*
 * Defines the loader that fills the table of OpenCC function pointers on demand.
 */
#include "screenshot/translation/opencc_library.h"

#include "foundation/library_on_demand.h"

namespace olvu {

OLVU_LIBRARY_ON_DEMAND(OpenccLibrary, "libopencc.so.1.1", "Chinese script conversion", "opencc_",
                       OLVU_OPENCC_FUNCTIONS)

} // namespace olvu
