/*
 * Connects the item-level recognition and document-text interfaces to the services that do the
 * work. Questions about a URL are first reduced to a local path, and an empty path is answered at
 * once without asking the service. Results are repacked into the history's own types, with a
 * missing result staying missing. Both adapters share ownership of a const service and call it
 * without a null check, so they must be constructed with a real one.
 */
#include "history/indexing_service_adapters.h"

#include "capture/document_text/file_text_extraction_service.h"
#include "capture/ocr/ocr_extraction_service.h"

#include <QFileInfo>

namespace olvu {

namespace {
// Only local files are indexed; any other URL names nothing to read.
QString localPath(const QUrl& url) {
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

std::optional<OCRResult> toResult(const std::optional<OCRExtractionResult>& result) {
  if (!result) return std::nullopt;
  return OCRResult{result->text, result->sourceType};
}
} // namespace

RecognitionItemOcrService::RecognitionItemOcrService(
    std::shared_ptr<const OCRExtractionService> service)
    : service_(std::move(service)) {}

std::optional<OCRSourceType> RecognitionItemOcrService::canExtractText(const QUrl& url) const {
  const QString path = localPath(url);
  if (path.isEmpty()) return std::nullopt;
  return service_->canExtractText(path);
}

ItemOcrReading RecognitionItemOcrService::extractText(const QByteArray& imageData,
                                                      std::optional<qint64> maxInputBytes) {
  const OCRTextReading reading = service_->readText(imageData, maxInputBytes);
  // The time-out flag travels beside the result, so the caller can tell a recognition that ran out
  // of time from one that found no text.
  return {toResult(reading.result), reading.timedOut};
}

std::optional<OCRResult> RecognitionItemOcrService::extractTextFromPDF(const QString& path,
                                                                       int maxPages) {
  // Only the optional result comes back here, without a time-out flag.
  return toResult(service_->extractTextFromPDF(path, maxPages));
}

DocumentItemTextExtractor::DocumentItemTextExtractor(
    std::shared_ptr<const FileTextExtractionService> service)
    : service_(std::move(service)) {}

bool DocumentItemTextExtractor::canExtractText(const QUrl& url) const {
  const QString path = localPath(url);
  return !path.isEmpty() && service_->canExtractText(path);
}

std::optional<QString> DocumentItemTextExtractor::kindLabel(const QUrl& url) const {
  const QString path = localPath(url);
  if (path.isEmpty()) return std::nullopt;
  return service_->kindLabel(path);
}

std::optional<FileTextResult> DocumentItemTextExtractor::extractText(const QString& path,
                                                                     qint64 maxBytes) {
  // The file may have grown since the queue looked at it.
  if (QFileInfo(path).size() > maxBytes) return std::nullopt;
  // Reached when the size is at most maxBytes, the same inclusive limit the planner uses: with
  // 10,485,760, a file of exactly that size is read and one byte more is not. QFileInfo reports 0
  // for a file that no longer exists, so that case also gets here and is left to the service.
  auto result = service_->extractText(path);
  if (!result) return std::nullopt;
  return FileTextResult{result->kind, result->text};
}

} // namespace olvu
