#pragma once

#include "model/content_enums.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace olvu {

// The immutable card value of a stored history item, without its payload: the QuickPaste
// card lists, search results and the full-screen browser work on these. Equal only when
// every field is equal, so an unchanged card is not redrawn.
struct QuickPasteItemSnapshot {
  QUuid id;
  ClipboardContentType contentType = ClipboardContentType::Text;
  QString plainText;
  std::optional<QString> detectedLinkURLString;
  std::optional<QString> resolvedFilePath;
  std::optional<QString> appBundleId;
  std::optional<QString> appName;
  QDateTime timestamp;
  bool isFavorite = false;
  bool isPinned = false;
  std::optional<QDateTime> pinnedAt; // only for pinned items
  QList<QUuid> customCategoryIDs;    // normal form
  std::optional<QString> searchableFileText;
  std::optional<QString> searchableFileKind;
  std::optional<QString> ocrText;
  OCRExtractionStatus ocrStatus = OCRExtractionStatus::NotNeeded;
  std::optional<OCRSourceType> ocrSourceType;
  QString contentHash;
  qint64 inlineContentByteCount = 0;
  bool hasInlineContentData = false;

  bool operator==(const QuickPasteItemSnapshot&) const = default;
};

size_t qHash(const QuickPasteItemSnapshot& snapshot, size_t seed = 0);

} // namespace olvu
