/*
 * Opens PDF documents through a library looked up at run time, either from bytes read under a size
 * limit or straight from a path. Both ways return null on failure and otherwise hand ownership to
 * the caller.
 */
#include "capture/open_pdf.h"

#include "capture/pdf_library.h"
#include "foundation/regular_file.h"

#include <QFileInfo>

namespace olvu {

std::unique_ptr<PdfDocument> openBoundedPdf(const QString& path, qint64 maxBytes) {
  const std::optional<QByteArray> bytes = readRegularFile(path, maxBytes);
  if (!bytes) return nullptr;
  const PdfLibrary* library = PdfLibrary::get();
  if (!library) return nullptr;
  return std::unique_ptr<PdfDocument>(library->document_from_bytes(*bytes));
}

// Applies no size limit, unlike openBoundedPdf.
std::unique_ptr<PdfDocument> openPdfFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile() || !info.isReadable()) return nullptr;
  const PdfLibrary* library = PdfLibrary::get();
  if (!library) return nullptr;
  return std::unique_ptr<PdfDocument>(library->document_from_file(path));
}

} // namespace olvu
