#pragma once

#include "model/content_enums.h"

#include <QString>

#include <optional>

namespace olvu {

// The five indexing settings, as the model mirrors them.
struct IndexingSettings {
  bool enableFileContentSearch = true;
  int maxIndexedFileSizeMB = 10;
  bool enableOCRSearch = true;
  int maxOCRImageSizeMB = 10;
  int maxOCRPDFPageCount = 10;
  bool operator==(const IndexingSettings&) const = default;

  qint64 maxIndexedFileBytes() const;
  qint64 maxOCRImageBytes() const;
};

// What is known of a file item's file before anything reads it.
struct IndexedFileFacts {
  bool exists = false;
  std::optional<qint64> size; // none when the attributes cannot be read
  bool isPdf = false;         // lower-cased extension "pdf"
  std::optional<OCRSourceType> ocrSourceType;
  bool textExtractable = false;
  std::optional<QString> kindLabel;
};

// The states an item gets at once, and the work that is queued for it.
struct IndexingPlan {
  FileTextExtractionStatus fileTextStatus = FileTextExtractionStatus::NotNeeded;
  std::optional<QString> fileTextKind;
  OCRExtractionStatus ocrStatus = OCRExtractionStatus::NotNeeded;
  std::optional<OCRSourceType> ocrSourceType;
  bool extractText = false;      // the file's document text, on the worker pool
  bool viaPdfExtraction = false; // PDF text; it owns the OCR state of the item
  bool ocrFallback = false;      // recognise the PDF's pages when it yields no text
  bool recognizeImage = false;   // the copied image's bytes
  bool recognizeFile = false;    // the image file or PDF at the item's URL
  bool operator==(const IndexingPlan&) const = default;
};

namespace IndexingPlanner {
// A copied image: recognised from its bytes when OCR search is on.
IndexingPlan planImage(const IndexingSettings& settings);
// A copied file or folder; `facts` none when the item has no resolvable URL.
IndexingPlan planFile(const std::optional<IndexedFileFacts>& facts,
                      const IndexingSettings& settings);
// Text, link and code items.
IndexingPlan planNothing();
} // namespace IndexingPlanner

} // namespace olvu
