/*
 * Gives the on-demand macro the PDF view module's library name, label and functions.
 */
#include "quickpaste/preview/pdf_view_library.h"

#include "foundation/library_on_demand.h"

namespace olvu {

OLVU_LIBRARY_ON_DEMAND(PdfViewLibrary, "libolvu-pdfview.so", "PDF previews", "olvu_pdfview_",
                       OLVU_PDF_VIEW_MODULE_FUNCTIONS)

} // namespace olvu
