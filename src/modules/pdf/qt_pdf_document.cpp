// The PDF documents of the program, over Qt Pdf. Built as libolvu-pdf.so and opened at the
// first document (capture/pdf_library.h), so only a process that reads a PDF maps Qt Pdf.
#include "capture/pdf_document.h"

#include <QBuffer>
#include <QByteArray>
#include <QPdfDocument>
#include <QPdfSelection>

#include <memory>

namespace olvu {
namespace {

class QtPdfDocument final : public PdfDocument {
public:
  int pageCount() const override { return document_.pageCount(); }
  QSizeF pagePointSize(int page) const override { return document_.pagePointSize(page); }
  QImage render(int page, QSize size) override { return document_.render(page, size); }
  QString pageText(int page) override { return document_.getAllText(page).text(); }
  void moveToThread(QThread* thread) override {
    document_.moveToThread(thread);
    if (buffer_) buffer_->moveToThread(thread);
  }
  QObject* engineDocument() override { return &document_; }

  // Bytes held in memory: a buffer over them holds all of them, so the document has loaded
  // (or failed) before load() returns.
  bool load(QByteArray bytes) {
    bytes_ = std::move(bytes);
    buffer_ = std::make_unique<QBuffer>(&bytes_);
    buffer_->open(QIODevice::ReadOnly);
    document_.load(buffer_.get());
    return document_.status() == QPdfDocument::Status::Ready;
  }
  bool load(const QString& path) { return document_.load(path) == QPdfDocument::Error::None; }

private:
  // Declared before the document, which reads from the buffer until it is gone.
  QByteArray bytes_;
  std::unique_ptr<QBuffer> buffer_;
  QPdfDocument document_;
};

template <typename Source> PdfDocument* loaded(const Source& source) {
  auto document = std::make_unique<QtPdfDocument>();
  if (!document->load(source)) return nullptr;
  return document.release();
}

} // namespace
} // namespace olvu

extern "C" Q_DECL_EXPORT olvu::PdfDocument* olvu_pdf_document_from_bytes(const QByteArray& bytes) {
  return olvu::loaded(bytes);
}

extern "C" Q_DECL_EXPORT olvu::PdfDocument* olvu_pdf_document_from_file(const QString& path) {
  return olvu::loaded(path);
}
