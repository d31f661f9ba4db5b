#pragma once

#include "capture/document_text/office_archive.h"

#include <QHash>
#include <QString>

#include <optional>

namespace olvu {

struct FileTextExtractionResult {
  QString kind; // the kind label ("Text", "PDF", "Word", ...)
  QString text; // normalised, never empty
  bool operator==(const FileTextExtractionResult&) const = default;
};

// Turns a copied file into one line of searchable text and a kind label: plain-text and
// source files, RTF, PDF, DOCX, XLSX and PPTX. Reads are bounded and accept regular files
// only. `canExtractText` and `kindLabel` are cheap; `extractText` reads the file and runs
// off the GUI thread. The service keeps no state and may be used from any thread.
class FileTextExtractionService {
public:
  static constexpr qsizetype plainTextLimit = 204800;
  static constexpr qsizetype documentTextLimit = 122880;
  static constexpr int pdfPageLimit = 20;
  // Larger RTF and PDF files are not read (an RTF file too large is read as plain text).
  static constexpr qint64 maxRichTextInputBytes = 16 * 1024 * 1024;
  static constexpr qint64 maxPDFInputBytes = 64 * 1024 * 1024;

  // Lower-case extension to kind label for the files read as text.
  static const QHash<QString, QString>& plainTextExtensions();

  explicit FileTextExtractionService(OfficeArchive::Limits archiveLimits = {})
      : archiveLimits_(archiveLimits) {}

  bool canExtractText(const QString& filePath) const;
  std::optional<QString> kindLabel(const QString& filePath) const;
  std::optional<FileTextExtractionResult> extractText(const QString& filePath) const;

  std::optional<QString> extractPlainText(const QString& filePath, const QString& kind) const;
  std::optional<QString> extractPDFText(const QString& filePath) const;
  std::optional<QString> extractDOCXText(const QString& filePath) const;
  std::optional<QString> extractXLSXText(const QString& filePath) const;
  std::optional<QString> extractPPTXText(const QString& filePath) const;

  // One line of text capped at `maxBytes` UTF-8 bytes (a character split by the cap becomes
  // U+FFFD), or nothing for text without visible characters.
  static std::optional<QString> normalize(const QString& text, qsizetype maxBytes);

private:
  // Texts of the `element` elements of the archive entries that `wanted` accepts, in the
  // archive's order.
  template <typename Wanted>
  std::optional<QString> extractArchiveText(const QString& filePath, Wanted wanted,
                                            const QString& element) const;

  OfficeArchive::Limits archiveLimits_;
};

} // namespace olvu
