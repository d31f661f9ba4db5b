#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPdfDocument>
#include <QString>

#include <memory>

namespace olvu {

// A PDF document loaded from a regular file of at most a given size, read into memory first
// so the checked file is the one parsed. Create and use it on one thread.
class BoundedPdfDocument {
public:
  // Nothing when the file is not a readable regular file, is larger than `maxBytes` or does
  // not load as a PDF.
  static std::unique_ptr<BoundedPdfDocument> open(const QString& path, qint64 maxBytes);

  QPdfDocument& document() { return document_; }

private:
  explicit BoundedPdfDocument(QByteArray bytes);

  QByteArray bytes_;
  QBuffer buffer_;
  QPdfDocument document_;
};

} // namespace olvu
