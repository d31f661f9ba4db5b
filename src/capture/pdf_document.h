#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

class QObject;
class QThread;

namespace olvu {

// A loaded PDF document. The PDF engine (with Qt Pdf and pdfium, several megabytes) lives in
// the module libolvu-pdf.so, opened at the first document (`openBoundedPdf`, `openPdfFile`),
// so this is all the program sees of it. Use a document on one thread at a time.
class PdfDocument {
public:
  virtual ~PdfDocument() = default;

  virtual int pageCount() const = 0;
  // The page's size in points; invalid for a page that is not there.
  virtual QSizeF pagePointSize(int page) const = 0;
  // The page drawn into an image of `size` pixels; null when it cannot be.
  virtual QImage render(int page, QSize size) = 0;
  // The text of the page's text layer (empty for a scanned page).
  virtual QString pageText(int page) = 0;

  // Hands the document to `thread` (the one that will show it), from the thread it is on.
  virtual void moveToThread(QThread* thread) = 0;
  // The engine's own document object, for a view of the pages made by the same engine.
  virtual QObject* engineDocument() = 0;
};

} // namespace olvu
