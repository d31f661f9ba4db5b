#pragma once

class QWidget;

namespace olvu {

class PdfDocument;

// A continuous view of a PDF's pages fitted to its width, made by the PDF view module
// (libolvu-pdfview.so, Qt PdfWidgets) so that a process showing no PDF maps none of it.
// The view is a widget owned by its parent; this interface goes with it.
class PdfPageView {
public:
  virtual QWidget* widget() = 0;
  // Shows `document` (null shows none); the caller keeps it alive while it is shown.
  virtual void setDocument(PdfDocument* document) = 0;
  virtual PdfDocument* document() const = 0;
  virtual int currentPage() const = 0;
  virtual void jumpToPage(int page) = 0;

protected:
  ~PdfPageView() = default;
};

} // namespace olvu
