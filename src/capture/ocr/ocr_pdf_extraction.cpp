// Recognition of the pages of PDF documents without a text layer.
#include "capture/ocr/ocr_extraction_service.h"

#include "capture/ocr/ocr_time_budget.h"
#include "capture/open_pdf.h"

#include <cmath>

namespace olvu {

// Pixels per point: the longer side is brought to 2000 pixels, but the scale stops at 1.8. A 595 x
// 842 page would allow about 2.38, so 1.8 applies and it renders at 1071 x 1516; a longer side of
// 2500 gives 0.8. Sides under 1 count as 1, which keeps the division finite.
double OCRExtractionService::pdfPageScale(QSizeF pageSize) {
  const double w = std::max(pageSize.width(), 1.0);
  const double h = std::max(pageSize.height(), 1.0);
  return std::min(2000.0 / std::max(w, h), 1.8);
}

std::optional<OCRExtractionResult> OCRExtractionService::extractTextFromPDF(const QString& filePath,
                                                                            int maxPages) const {
  const std::unique_ptr<PdfDocument> pdf = openBoundedPdf(filePath, maxPDFInputBytes);
  if (!pdf || pdf->pageCount() < 1) return std::nullopt;

  const OCRTimeBudget documentBudget(clock_, pdfTimeBudget);
  // A maxPages of zero or less still reads the first page.
  const int pages = std::min(pdf->pageCount(), std::max(maxPages, 1));
  QStringList texts;
  for (int page = 0; page < pages && !documentBudget.isExhausted(); ++page) {
    const QSizeF size = pdf->pagePointSize(page);
    if (!size.isValid()) continue;
    const double w = std::max(size.width(), 1.0);
    const double h = std::max(size.height(), 1.0);
    const double scale = pdfPageScale(size);
    const QImage image = pdf->render(page, QSize(static_cast<int>(std::lround(w * scale)),
                                                 static_cast<int>(std::lround(h * scale))));
    if (image.isNull()) continue;
    // Nested in the document's budget, so a slow page ends at its own limit or at the document's,
    // whichever comes first.
    const OCRTimeBudget pageBudget(documentBudget, imageTimeBudget);
    if (const auto result = extractText(image, pageBudget); result && !result->text.isEmpty())
      texts.append(result->text);
  }
  // Skipped pages add nothing; if the joined text normalizes to nothing, the document has no
  // result.
  const std::optional<QString> text = normalize(texts.join(u' '));
  if (!text) return std::nullopt;
  return OCRExtractionResult{*text, OCRSourceType::Pdf};
}

} // namespace olvu
