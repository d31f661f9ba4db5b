/*
 * Decides, from the settings and the facts gathered about a file, which states an item gets and
 * which work is queued for it. Nothing here reads a file or writes an item: each planner fills in
 * a fresh plan whose defaults mean no work, and returns early once the outcome is settled. For
 * files, document text is decided first and recognition second, because a PDF whose text is
 * extracted takes over the recognition state as well.
 */
#include "history/indexing_plan.h"

namespace olvu {
namespace {
constexpr qint64 kBytesPerMB = 1'048'576;
} // namespace

qint64 IndexingSettings::maxIndexedFileBytes() const {
  // The default of 10 gives 10,485,760 bytes. The product is 64-bit, so 2048 MB and more don't
  // overflow as they would in an int.
  return static_cast<qint64>(maxIndexedFileSizeMB) * kBytesPerMB;
}
qint64 IndexingSettings::maxOCRImageBytes() const {
  return static_cast<qint64>(maxOCRImageSizeMB) * kBytesPerMB;
}

IndexingPlan IndexingPlanner::planNothing() {
  return {};
}

IndexingPlan IndexingPlanner::planImage(const IndexingSettings& settings) {
  IndexingPlan plan;
  plan.ocrSourceType = OCRSourceType::Image;
  if (!settings.enableOCRSearch) return plan;
  plan.ocrStatus = OCRExtractionStatus::Pending;
  plan.recognizeImage = true;
  return plan;
}

IndexingPlan IndexingPlanner::planFile(const std::optional<IndexedFileFacts>& facts,
                                       const IndexingSettings& settings) {
  IndexingPlan plan;
  if (!facts) return plan;
  if (!facts->exists) {
    plan.fileTextStatus = FileTextExtractionStatus::Failed;
    // Recognition fails along with the text only for a file type that could have been recognised;
    // otherwise its state stays NotNeeded.
    if (facts->ocrSourceType) {
      plan.ocrStatus = OCRExtractionStatus::Failed;
      plan.ocrSourceType = facts->ocrSourceType;
    }
    return plan;
  }

  // The limit is inclusive, and an unknown size counts as over it.
  const bool withinTextLimit = facts->size && *facts->size <= settings.maxIndexedFileBytes();
  const bool extract =
      facts->textExtractable && settings.enableFileContentSearch && withinTextLimit;
  plan.fileTextKind = facts->kindLabel;
  if (extract) {
    plan.fileTextStatus = FileTextExtractionStatus::Pending;
    plan.extractText = true;
    if (facts->isPdf) {
      plan.viaPdfExtraction = true;
      plan.ocrSourceType = OCRSourceType::Pdf;
      plan.ocrFallback = settings.enableOCRSearch;
      if (settings.enableOCRSearch) plan.ocrStatus = OCRExtractionStatus::Pending;
      return plan; // the PDF extraction owns the OCR state
    }
  } else {
    // Skipped marks a file that only its size, too large or unknown, kept from extraction. A PDF
    // that lands here can still be recognised below.
    plan.fileTextStatus = facts->textExtractable && settings.enableFileContentSearch
                              ? FileTextExtractionStatus::Skipped
                              : FileTextExtractionStatus::NotNeeded;
  }

  if (!facts->ocrSourceType) return plan;
  const OCRSourceType type = *facts->ocrSourceType;
  plan.ocrSourceType = type;
  if (!settings.enableOCRSearch) return plan;
  // A PDF passes at any known size, while an image file must also fit the image limit.
  const bool ocrWithinLimit =
      facts->size && (type == OCRSourceType::Pdf || *facts->size <= settings.maxOCRImageBytes());
  if (!ocrWithinLimit) {
    plan.ocrStatus = OCRExtractionStatus::Skipped;
    return plan;
  }
  plan.ocrStatus = OCRExtractionStatus::Pending;
  plan.recognizeFile = true;
  return plan;
}

} // namespace olvu
