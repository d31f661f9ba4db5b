#pragma once

#include "history/indexing_services.h"

#include <memory>

namespace olvu {

class FileTextExtractionService;
class OCRExtractionService;

// The indexing queue's view of the text recognition service.
class RecognitionItemOcrService final : public ItemOcrService {
public:
  explicit RecognitionItemOcrService(std::shared_ptr<const OCRExtractionService> service);
  std::optional<OCRSourceType> canExtractText(const QUrl& url) const override;
  ItemOcrReading extractText(const QByteArray& imageData,
                             std::optional<qint64> maxInputBytes) override;
  std::optional<OCRResult> extractTextFromPDF(const QString& path, int maxPages) override;

private:
  std::shared_ptr<const OCRExtractionService> service_;
};

// The indexing queue's view of document text extraction. A file larger than the queue's
// limit is not read.
class DocumentItemTextExtractor final : public ItemTextExtractor {
public:
  explicit DocumentItemTextExtractor(std::shared_ptr<const FileTextExtractionService> service);
  bool canExtractText(const QUrl& url) const override;
  std::optional<QString> kindLabel(const QUrl& url) const override;
  std::optional<FileTextResult> extractText(const QString& path, qint64 maxBytes) override;

private:
  std::shared_ptr<const FileTextExtractionService> service_;
};

} // namespace olvu
