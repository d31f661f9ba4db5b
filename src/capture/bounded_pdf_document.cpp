#include "capture/bounded_pdf_document.h"

#include "foundation/regular_file.h"

namespace olvu {

BoundedPdfDocument::BoundedPdfDocument(QByteArray bytes) : bytes_(std::move(bytes)) {
  buffer_.setBuffer(&bytes_);
  buffer_.open(QIODevice::ReadOnly);
  // A buffer holds all the bytes, so the document loads before load() returns.
  document_.load(&buffer_);
}

std::unique_ptr<BoundedPdfDocument> BoundedPdfDocument::open(const QString& path, qint64 maxBytes) {
  std::optional<QByteArray> bytes = readRegularFile(path, maxBytes);
  if (!bytes) return nullptr;
  std::unique_ptr<BoundedPdfDocument> pdf(new BoundedPdfDocument(std::move(*bytes)));
  if (pdf->document_.status() != QPdfDocument::Status::Ready) return nullptr;
  return pdf;
}

} // namespace olvu
