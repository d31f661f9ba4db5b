/*
 * Ties PdfLibrary's function table to libolvu-pdf.so, opened at the first request.
 */
#include "capture/pdf_library.h"

#include "foundation/library_on_demand.h"

namespace olvu {

OLVU_LIBRARY_ON_DEMAND(PdfLibrary, "libolvu-pdf.so", "PDF documents", "olvu_pdf_",
                       OLVU_PDF_MODULE_FUNCTIONS)

} // namespace olvu
