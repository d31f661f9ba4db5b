/*
 * Generates QrencodeLibrary's on-demand loader from the header's function list, adding the QRcode_
 * prefix.
 */
#include "quickpaste/panel/qrencode_library.h"

#include "foundation/library_on_demand.h"

namespace olvu {

OLVU_LIBRARY_ON_DEMAND(QrencodeLibrary, "libqrencode.so.4", "QR codes", "QRcode_",
                       OLVU_LIBQRENCODE_FUNCTIONS)

} // namespace olvu
