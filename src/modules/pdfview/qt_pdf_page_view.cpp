// The PDF page view of previews, over Qt PdfWidgets. Built as libolvu-pdfview.so and opened
// when the first PDF is previewed (quickpaste/preview/pdf_view_library.h).
#include "capture/pdf_document.h"
#include "quickpaste/preview/pdf_page_view.h"

#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>

namespace olvu {
namespace {

class QtPdfPageView final : public QPdfView, public PdfPageView {
public:
  explicit QtPdfPageView(QWidget* parent) : QPdfView(parent) {
    setPageMode(PageMode::MultiPage);
    setZoomMode(ZoomMode::FitToWidth);
    setPageSpacing(8);
  }

  QWidget* widget() override { return this; }
  void setDocument(PdfDocument* document) override {
    document_ = document;
    // Documents come from the PDF module, which makes them over the same Qt Pdf.
    QPdfView::setDocument(document ? qobject_cast<QPdfDocument*>(document->engineDocument())
                                   : nullptr);
  }
  PdfDocument* document() const override { return document_; }
  int currentPage() const override { return pageNavigator()->currentPage(); }
  void jumpToPage(int page) override { pageNavigator()->jump(page, {}); }

private:
  PdfDocument* document_ = nullptr;
};

} // namespace
} // namespace olvu

extern "C" Q_DECL_EXPORT olvu::PdfPageView* olvu_pdfview_make_view(QWidget* parent) {
  return new olvu::QtPdfPageView(parent);
}
