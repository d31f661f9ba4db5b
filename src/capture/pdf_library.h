#pragma once

class QByteArray;
class QString;

namespace olvu {

class PdfDocument;

// The module's functions that make documents (src/modules/pdf). Each returns a new document
// the caller owns, or null when the content does not load as a PDF.
#define OLVU_PDF_MODULE_FUNCTIONS(X)                                                               \
  X(document_from_bytes)                                                                           \
  X(document_from_file)

// The PDF module, opened by the first document any thread asks for rather than linked, so
// that a process showing no PDF maps neither it nor Qt Pdf, pdfium and what they link.
struct PdfLibrary {
  // Parses bytes already read; the document keeps them.
  PdfDocument* (*document_from_bytes)(const QByteArray& bytes);
  // Opens a file by name, reading it as pages are asked for.
  PdfDocument* (*document_from_file)(const QString& path);

  // The module, opened by the first call from any thread; null when it cannot be opened
  // (then no PDF is read).
  static const PdfLibrary* get();
  // Whether the process has the module open.
  static bool isOpen();
};

} // namespace olvu
