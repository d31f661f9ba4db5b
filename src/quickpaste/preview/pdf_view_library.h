#pragma once

class QWidget;

namespace olvu {

class PdfPageView;

// The module's function that makes the view: a child of `parent`, 8 pixels between pages.
#define OLVU_PDF_VIEW_MODULE_FUNCTIONS(X) X(make_view)

// The PDF view module, opened by the first PDF shown in a preview rather than linked.
struct PdfViewLibrary {
  PdfPageView* (*make_view)(QWidget* parent);

  // The module, opened by the first call from any thread (a worker opens it while the first
  // document loads); null when it cannot be opened (then PDFs show no pages).
  static const PdfViewLibrary* get();
  // Whether the process has the module open.
  static bool isOpen();
};

} // namespace olvu
