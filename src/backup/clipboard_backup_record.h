#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace olvu {

// One history item as the archive carries it: the stored fields of the item but its byte
// count, its sync fields and its id (which travels only as `sourceID`). Raw type and status
// texts pass unchecked. Payload bytes are filled only where a step needs them.
struct ClipboardBackupRecord {
  QString sourceID;
  QByteArray content;
  QString contentTypeRaw;
  QString plainText;
  std::optional<QString> detectedLinkURLString;
  std::optional<QString> filePath;
  std::optional<QByteArray> fileBookmarkData;
  std::optional<QString> appBundleId;
  std::optional<QString> appName;
  QDateTime timestamp;
  bool isFavorite = false;
  bool isPinned = false;
  QDateTime pinnedAt; // the distant past for an item never pinned
  std::optional<QString> customCategoryIDsRaw;
  bool isFormatted = false;
  QString contentHash;
  std::optional<QByteArray> richTextData;
  std::optional<QString> searchableFileText;
  std::optional<QString> searchableFileKind;
  QString fileTextExtractionStatusRaw;
  std::optional<QDateTime> fileTextExtractedAt;
  std::optional<QString> ocrText;
  QString ocrStatusRaw;
  std::optional<QString> ocrSourceTypeRaw;
  std::optional<QDateTime> ocrExtractedAt;
  bool operator==(const ClipboardBackupRecord&) const = default;
};

// One custom category as the archive carries it.
struct ClipboardBackupCategoryRecord {
  QUuid id;
  QString name;
  qint64 sortIndex = 0;
  QDateTime createdAt;
  QDateTime updatedAt;
  bool operator==(const ClipboardBackupCategoryRecord&) const = default;
};

struct ClipboardBackupExportSummary {
  qint64 exportedCount = 0;
  QString destinationPath;
  qint64 archiveByteCount = 0; // 0 when the size cannot be read
};

struct ClipboardBackupImportSummary {
  qint64 totalCount = 0;
  qint64 importedCount = 0;
  qint64 skippedCount = 0;
  QString sourcePath;
};

} // namespace olvu
