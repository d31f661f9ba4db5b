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
//
// X(name, Type, Optionality, Storage, creation default, Value): the last column says how
// ClipboardItemValues holds the field. `Same`: a member of the same name, type and default;
// `NoValue`: none (the byte count is always the size of `content`);
// `Typed(member, Type, default)`: a member of another name or type (the enumeration of a raw
// text, an optional pin time). What the store merge does with each field is listed beside the
// merge (store/clipboard_item_merge_rules.h), which fails to build when a field is missing.
#define OLVU_CLIPBOARD_ITEM_FIELDS(X)                                                              \
  X(id, Uuid, Required, Inline, QUuid::createUuid(), Same)                                         \
  X(content, Binary, Required, External, QByteArray(), Same)                                       \
  X(contentByteCount, Integer64, Optional, Inline, std::nullopt, NoValue)                          \
  X(contentTypeRaw, String, Required, Inline, QStringLiteral("text"),                              \
    Typed(contentType, ClipboardContentType, ClipboardContentType::Text))                          \
  X(plainText, String, Required, Inline, QString(), Same)                                          \
  X(detectedLinkURLString, String, Optional, Inline, std::nullopt, Same)                           \
  X(filePath, String, Optional, Inline, std::nullopt, Same)                                        \
  X(fileBookmarkData, Binary, Optional, External, std::nullopt, Same)                              \
  X(appBundleId, String, Optional, Inline, std::nullopt, Same)                                     \
  X(appName, String, Optional, Inline, std::nullopt, Same)                                         \
  X(timestamp, Date, Required, Inline, QDateTime::currentDateTimeUtc(), Same)                      \
  X(isFavorite, Boolean, Required, Inline, false, Same)                                            \
  X(isPinned, Boolean, Required, Inline, false, Same)                                              \
  X(pinnedAt, Date, Required, Inline, ::olvu::JsonDate::distantPast(),                             \
    Typed(pinnedAt, std::optional<QDateTime>, std::nullopt))                                       \
  X(customCategoryIDsRaw, String, Optional, Inline, std::nullopt, Same)                            \
  X(isFormatted, Boolean, Required, Inline, false, Same)                                           \
  X(contentHash, String, Required, Inline, QString(), Same)                                        \
  X(richTextData, Binary, Optional, External, std::nullopt, Same)                                  \
  X(searchableFileText, String, Optional, Inline, std::nullopt, Same)                              \
  X(searchableFileKind, String, Optional, Inline, std::nullopt, Same)                              \
  X(fileTextExtractionStatusRaw, String, Required, Inline, QStringLiteral("notNeeded"),            \
    Typed(fileTextExtractionStatus, FileTextExtractionStatus,                                      \
          FileTextExtractionStatus::NotNeeded))                                                    \
  X(fileTextExtractedAt, Date, Optional, Inline, std::nullopt, Same)                               \
  X(ocrText, String, Optional, Inline, std::nullopt, Same)                                         \
  X(ocrStatusRaw, String, Required, Inline, QStringLiteral("notNeeded"),                           \
    Typed(ocrStatus, OCRExtractionStatus, OCRExtractionStatus::NotNeeded))                         \
  X(ocrSourceTypeRaw, String, Optional, Inline, std::nullopt,                                      \
    Typed(ocrSourceType, std::optional<OCRSourceType>, std::nullopt))                              \
  X(ocrExtractedAt, Date, Optional, Inline, std::nullopt, Same)                                    \
  X(syncLastModifiedAt, Date, Optional, Inline, std::nullopt, Same)                                \
  X(syncLastModifiedByDeviceID, String, Optional, Inline, std::nullopt, Same)                      \
  X(syncDeletedAt, Date, Optional, Inline, std::nullopt, Same)                                     \
  X(syncLastSyncedAt, Date, Optional, Inline, std::nullopt, Same)

// The values a new item is made from (capture, welcome items, derived pastes, undo, backup
// import, store merge), generated from the table above. A pinned item without a `pinnedAt`
// takes its `timestamp`.
#define OLVU_CLIPBOARD_ITEM_VALUE_IGNORE(...)
#define OLVU_CLIPBOARD_ITEM_VALUE_Same(name, type, optionality, defaultValue)                      \
  OLVU_MODEL_FIELD_MEMBER(name, type, optionality, Inline, defaultValue)
#define OLVU_CLIPBOARD_ITEM_VALUE_NoValue(name, type, optionality, defaultValue)
// Expands to the member and swallows the field's own columns that follow it.
#define OLVU_CLIPBOARD_ITEM_VALUE_Typed(member, MemberType, memberDefault)                         \
  MemberType member = memberDefault;                                                               \
  OLVU_CLIPBOARD_ITEM_VALUE_IGNORE
#define OLVU_CLIPBOARD_ITEM_VALUE_MEMBER(name, type, optionality, storage, defaultValue, value)    \
  OLVU_CLIPBOARD_ITEM_VALUE_##value(name, type, optionality, defaultValue)

struct ClipboardItemValues {
  OLVU_CLIPBOARD_ITEM_FIELDS(OLVU_CLIPBOARD_ITEM_VALUE_MEMBER)
};

// Largest content a card snapshot may read to find a file item's path.
inline constexpr qint64 kQuickPasteInlinePathByteLimit = 4096;
// Characters of its text a card snapshot read for a list carries: the card shows a few hundred,
// an SVG card renders up to 2 MB of its text; a longer text (a copy of 100 MB) is read whole
// only by what uses it whole (paste, copy, preview, edit, search), off the GUI thread.
inline constexpr int kQuickPasteTextPreviewLength = 2 * 1024 * 1024;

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
