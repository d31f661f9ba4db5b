/*
 * Lets the content search read documents through the shared text extraction service; a failed
 * extraction becomes an empty optional, so its reason is not passed on.
 */
#include "search/file_text_reader.h"

#include "capture/document_text/file_text_extraction_service.h"

namespace olvu {

// The service must not be null: both methods use it unchecked.
ExtractedFileTextReader::ExtractedFileTextReader(
    std::shared_ptr<const FileTextExtractionService> service)
    : service_(std::move(service)) {}

bool ExtractedFileTextReader::canRead(const QString& path) const {
  return service_->canExtractText(path);
}

std::optional<QString> ExtractedFileTextReader::read(const QString& path) const {
  auto result = service_->extractText(path);
  if (!result) return std::nullopt;
  return std::move(result->text);
}

} // namespace olvu
