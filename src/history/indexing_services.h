#pragma once

#include "capture/ocr/ocr_reading.h"
#include "model/content_enums.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace olvu {

// Recognised text and what it was read from.
struct OCRResult {
  QString text;
  OCRSourceType sourceType = OCRSourceType::Image;
  bool operator==(const OCRResult&) const = default;
};
using ItemOcrReading = OCRReading<OCRResult>;

// Text extracted from a document, with the document's kind label ("PDF", "Word", ...).
struct FileTextResult {
  QString kindLabel;
  QString text;
  bool operator==(const FileTextResult&) const = default;
};

// What the indexing queue needs of text recognition. The extract calls run on the queue's
// OCR thread, one at a time; the others on the GUI thread without touching files.
class ItemOcrService {
public:
  virtual ~ItemOcrService() = default;
  // image or pdf by the lower-cased extension, none otherwise.
  virtual std::optional<OCRSourceType> canExtractText(const QUrl& url) const = 0;
  // Bytes above `maxInputBytes` are scaled down before recognition rather than refused.
  virtual ItemOcrReading extractText(const QByteArray& imageData,
                                     std::optional<qint64> maxInputBytes) = 0;
  // At most `maxPages` pages (at least one) of a regular PDF file.
  virtual std::optional<OCRResult> extractTextFromPDF(const QString& path, int maxPages) = 0;
};

// What the indexing queue needs of document text extraction. extractText runs on worker
// threads, possibly several at once; the others on the GUI thread without touching files.
class ItemTextExtractor {
public:
  virtual ~ItemTextExtractor() = default;
  virtual bool canExtractText(const QUrl& url) const = 0;
  virtual std::optional<QString> kindLabel(const QUrl& url) const = 0;
  // Reads a regular file of at most `maxBytes`.
  virtual std::optional<FileTextResult> extractText(const QString& path, qint64 maxBytes) = 0;
};

// Services that read nothing: indexing marks items but finds no text (no recogniser
// installed, benchmarks and tests of other parts).
class UnavailableItemOcrService final : public ItemOcrService {
public:
  std::optional<OCRSourceType> canExtractText(const QUrl&) const override { return std::nullopt; }
  ItemOcrReading extractText(const QByteArray&, std::optional<qint64>) override { return {}; }
  std::optional<OCRResult> extractTextFromPDF(const QString&, int) override { return std::nullopt; }
};

class UnavailableItemTextExtractor final : public ItemTextExtractor {
public:
  bool canExtractText(const QUrl&) const override { return false; }
  std::optional<QString> kindLabel(const QUrl&) const override { return std::nullopt; }
  std::optional<FileTextResult> extractText(const QString&, qint64) override {
    return std::nullopt;
  }
};

} // namespace olvu
