#pragma once

#include "foundation/json_date.h"
#include "foundation/persistence/model_fields.h"
#include "model/content_enums.h"

#include <QUrl>

namespace olvu {

struct QuickPasteItemSnapshot;

// One entry of the clipboard history, in the "clipboard" configuration (table
// ZCLIPBOARDITEM). Exactly three attributes are large payloads kept out of list fetches:
// content, fileBookmarkData and richTextData. `pinnedAt` is the distant past for an item that
// is not pinned. The four sync fields are written only on creation, copies and the store
// merge; an item with `syncDeletedAt` counts as deleted everywhere.
#define OLVU_CLIPBOARD_ITEM_FIELDS(X)                                                              \
  X(id, Uuid, Required, Inline, QUuid::createUuid())                                               \
  X(content, Binary, Required, External, QByteArray())                                             \
  X(contentByteCount, Integer64, Optional, Inline, std::nullopt)                                   \
  X(contentTypeRaw, String, Required, Inline, QStringLiteral("text"))                              \
  X(plainText, String, Required, Inline, QString())                                                \
  X(detectedLinkURLString, String, Optional, Inline, std::nullopt)                                 \
  X(filePath, String, Optional, Inline, std::nullopt)                                              \
  X(fileBookmarkData, Binary, Optional, External, std::nullopt)                                    \
  X(appBundleId, String, Optional, Inline, std::nullopt)                                           \
  X(appName, String, Optional, Inline, std::nullopt)                                               \
  X(timestamp, Date, Required, Inline, QDateTime::currentDateTimeUtc())                            \
  X(isFavorite, Boolean, Required, Inline, false)                                                  \
  X(isPinned, Boolean, Required, Inline, false)                                                    \
  X(pinnedAt, Date, Required, Inline, ::olvu::JsonDate::distantPast())                             \
  X(customCategoryIDsRaw, String, Optional, Inline, std::nullopt)                                  \
  X(isFormatted, Boolean, Required, Inline, false)                                                 \
  X(contentHash, String, Required, Inline, QString())                                              \
  X(richTextData, Binary, Optional, External, std::nullopt)                                        \
  X(searchableFileText, String, Optional, Inline, std::nullopt)                                    \
  X(searchableFileKind, String, Optional, Inline, std::nullopt)                                    \
  X(fileTextExtractionStatusRaw, String, Required, Inline, QStringLiteral("notNeeded"))            \
  X(fileTextExtractedAt, Date, Optional, Inline, std::nullopt)                                     \
  X(ocrText, String, Optional, Inline, std::nullopt)                                               \
  X(ocrStatusRaw, String, Required, Inline, QStringLiteral("notNeeded"))                           \
  X(ocrSourceTypeRaw, String, Optional, Inline, std::nullopt)                                      \
  X(ocrExtractedAt, Date, Optional, Inline, std::nullopt)                                          \
  X(syncLastModifiedAt, Date, Optional, Inline, std::nullopt)                                      \
  X(syncLastModifiedByDeviceID, String, Optional, Inline, std::nullopt)                            \
  X(syncDeletedAt, Date, Optional, Inline, std::nullopt)                                           \
  X(syncLastSyncedAt, Date, Optional, Inline, std::nullopt)

// The values a new item is made from (capture, welcome items, derived pastes, undo, backup
// import, store merge). There is no byte count: it is always the size of `content`.
struct ClipboardItemValues {
  QUuid id = QUuid::createUuid();
  QByteArray content;
  ClipboardContentType contentType = ClipboardContentType::Text;
  QString plainText;
  std::optional<QString> detectedLinkURLString;
  std::optional<QString> filePath;
  std::optional<QByteArray> fileBookmarkData;
  std::optional<QString> appBundleId;
  std::optional<QString> appName;
  QDateTime timestamp = QDateTime::currentDateTimeUtc();
  bool isFavorite = false;
  bool isPinned = false;
  std::optional<QDateTime> pinnedAt; // a pinned item without one takes `timestamp`
  std::optional<QString> customCategoryIDsRaw;
  bool isFormatted = false;
  QString contentHash;
  std::optional<QByteArray> richTextData;
  std::optional<QString> searchableFileText;
  std::optional<QString> searchableFileKind;
  FileTextExtractionStatus fileTextExtractionStatus = FileTextExtractionStatus::NotNeeded;
  std::optional<QDateTime> fileTextExtractedAt;
  std::optional<QString> ocrText;
  OCRExtractionStatus ocrStatus = OCRExtractionStatus::NotNeeded;
  std::optional<OCRSourceType> ocrSourceType;
  std::optional<QDateTime> ocrExtractedAt;
  std::optional<QDateTime> syncLastModifiedAt;
  std::optional<QString> syncLastModifiedByDeviceID;
  std::optional<QDateTime> syncDeletedAt;
  std::optional<QDateTime> syncLastSyncedAt;
};

// Largest content a card snapshot may read to find a file item's path.
inline constexpr qint64 kQuickPasteInlinePathByteLimit = 4096;

struct ClipboardItem {
  OLVU_CLIPBOARD_ITEM_FIELDS(OLVU_MODEL_FIELD_MEMBER)

  // The declared defaults (a row materialised by the store overwrites them).
  ClipboardItem() = default;
  explicit ClipboardItem(const ClipboardItemValues& values);

  static const persistence::EntitySchema<ClipboardItem>& schema();

  // Raw fields read as enumerations; unknown text reads as the default case.
  ClipboardContentType contentType() const;
  void setContentType(ClipboardContentType type) { contentTypeRaw = toRaw(type); }
  FileTextExtractionStatus fileTextExtractionStatus() const;
  void setFileTextExtractionStatus(FileTextExtractionStatus s) {
    fileTextExtractionStatusRaw = toRaw(s);
  }
  OCRExtractionStatus ocrStatus() const;
  void setOcrStatus(OCRExtractionStatus s) { ocrStatusRaw = toRaw(s); }
  std::optional<OCRSourceType> ocrSourceType() const;
  void setOcrSourceType(std::optional<OCRSourceType> type);

  // The item's file: its bookmark, else its stored path when something exists there, else
  // the path kept in its content when something exists there.
  std::optional<QUrl> resolvedStoredFileURL() const;
  // The path to display for the item (ClipboardFileResolver::preferredDisplayPath).
  std::optional<QString> resolvedStoredFilePath() const;
  // The path a card snapshot carries; reads `content` only for small file items.
  std::optional<QString> quickPasteResolvedFilePath() const;
  // The byte count a card snapshot carries; never reads `content`.
  qint64 quickPasteInlineContentByteCount() const;
  bool quickPasteHasInlineContentData(qint64 byteCount,
                                      const std::optional<QString>& resolvedFilePath) const;

  // Favourites and items in at least one custom category ask before deletion and survive
  // cleanup.
  bool isQuickPasteRetentionProtected() const;
  // Membership edits keep customCategoryIDsRaw in normal form; neither saves.
  bool addCustomCategory(const QUuid& categoryId);
  bool removeCustomCategory(const QUuid& categoryId);

  // The immutable card value of the item, built without reading large payloads.
  QuickPasteItemSnapshot quickPasteSnapshot() const;
};

} // namespace olvu
