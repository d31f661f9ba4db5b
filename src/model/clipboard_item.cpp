#include "model/clipboard_item.h"

#include "foundation/persistence/predicate.h"
#include "model/clipboard_file_resolver.h"
#include "model/custom_category_id_list.h"
#include "model/quick_paste_item_snapshot.h"

#include <QStringDecoder>

namespace olvu {

ClipboardItem::ClipboardItem(const ClipboardItemValues& v)
    : id(v.id), content(v.content), contentByteCount(v.content.size()),
      contentTypeRaw(toRaw(v.contentType)), plainText(v.plainText),
      detectedLinkURLString(v.detectedLinkURLString), filePath(v.filePath),
      fileBookmarkData(v.fileBookmarkData), appBundleId(v.appBundleId), appName(v.appName),
      timestamp(v.timestamp), isFavorite(v.isFavorite), isPinned(v.isPinned),
      pinnedAt(v.isPinned ? v.pinnedAt.value_or(v.timestamp) : JsonDate::distantPast()),
      customCategoryIDsRaw(v.customCategoryIDsRaw), isFormatted(v.isFormatted),
      contentHash(v.contentHash), richTextData(v.richTextData),
      searchableFileText(v.searchableFileText), searchableFileKind(v.searchableFileKind),
      fileTextExtractionStatusRaw(toRaw(v.fileTextExtractionStatus)),
      fileTextExtractedAt(v.fileTextExtractedAt), ocrText(v.ocrText),
      ocrStatusRaw(toRaw(v.ocrStatus)),
      ocrSourceTypeRaw(v.ocrSourceType ? std::optional(toRaw(*v.ocrSourceType)) : std::nullopt),
      ocrExtractedAt(v.ocrExtractedAt), syncLastModifiedAt(v.syncLastModifiedAt),
      syncLastModifiedByDeviceID(v.syncLastModifiedByDeviceID), syncDeletedAt(v.syncDeletedAt),
      syncLastSyncedAt(v.syncLastSyncedAt) {}

const persistence::EntitySchema<ClipboardItem>& ClipboardItem::schema() {
  static const auto schema = [] {
    auto made =
        OLVU_MODEL_SCHEMA(ClipboardItem, "ClipboardItem", "clipboard", OLVU_CLIPBOARD_ITEM_FIELDS);
    // A file item without `filePath` (imported or older) keeps its path in a small content;
    // list fetches read that content so cards can still show the path.
    using persistence::key;
    made.inlinePayloads.push_back(
        {"content", std::make_shared<const persistence::Predicate>(
                        key("contentTypeRaw") == toRaw(ClipboardContentType::File) &&
                        key("contentByteCount") <= kQuickPasteInlinePathByteLimit)});
    // A copied text's content is its plain text's UTF-8 as a rule: the row keeps the text once.
    // A text-like item made with a null text (a large copy, carried as its bytes alone)
    // takes its text from its content.
    const int type = made.indexOf(QLatin1StringView("contentTypeRaw"));
    made.textFormPayloads.push_back(
        {"content", "plainText", [type](const std::vector<QVariant>& values) {
           const auto kind =
               enumFromRaw<ClipboardContentType>(values.at(static_cast<size_t>(type)).toString());
           return kind == ClipboardContentType::Text || kind == ClipboardContentType::Link ||
                  kind == ClipboardContentType::Code;
         }});
    // Texts and payloads may be 100 MB each: they go last in the row, so reading a card's
    // dates, flags and hash never steps through them. The list fetches read the start of
    // the plain text and the texts after it, which are absent for a text item; a text
    // item's content is absent too (it is its plain text's UTF-8).
    made.longValuesLast = {"plainText",        "searchableFileText", "ocrText",
                           "fileBookmarkData", "richTextData",       "content"};
    return made;
  }();
  return schema;
}

ClipboardContentType ClipboardItem::contentType() const {
  return enumFromRaw<ClipboardContentType>(QStringView(contentTypeRaw))
      .value_or(ClipboardContentType::Text);
}

FileTextExtractionStatus ClipboardItem::fileTextExtractionStatus() const {
  return enumFromRaw<FileTextExtractionStatus>(QStringView(fileTextExtractionStatusRaw))
      .value_or(FileTextExtractionStatus::NotNeeded);
}

OCRExtractionStatus ClipboardItem::ocrStatus() const {
  return enumFromRaw<OCRExtractionStatus>(QStringView(ocrStatusRaw))
      .value_or(OCRExtractionStatus::NotNeeded);
}

std::optional<OCRSourceType> ClipboardItem::ocrSourceType() const {
  return enumFromRaw<OCRSourceType>(ocrSourceTypeRaw);
}

void ClipboardItem::setOcrSourceType(std::optional<OCRSourceType> type) {
  ocrSourceTypeRaw = type ? std::optional(toRaw(*type)) : std::nullopt;
}

std::optional<QUrl> ClipboardItem::resolvedStoredFileURL() const {
  return ClipboardFileResolver::resolvedFileURL(filePath, fileBookmarkData, content, contentType());
}

std::optional<QString> ClipboardItem::resolvedStoredFilePath() const {
  return ClipboardFileResolver::preferredDisplayPath(filePath, fileBookmarkData, content,
                                                     contentType());
}

std::optional<QString> ClipboardItem::quickPasteResolvedFilePath() const {
  if (filePath && !filePath->isEmpty()) return *filePath;
  // Only a small file item's content is read: card lists must never load payloads.
  if (!contentByteCount || *contentByteCount > kQuickPasteInlinePathByteLimit ||
      contentType() != ClipboardContentType::File) {
    return std::nullopt;
  }
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString decoded = decoder.decode(content);
  if (decoder.hasError() || decoded.isEmpty() || !decoded.contains(u'/')) return std::nullopt;
  return decoded;
}

qint64 ClipboardItem::quickPasteInlineContentByteCount() const {
  if (contentByteCount) return *contentByteCount;
  const ClipboardContentType type = contentType();
  if (type == ClipboardContentType::Image || type == ClipboardContentType::File) return 0;
  return plainText.toUtf8().size();
}

bool ClipboardItem::quickPasteHasInlineContentData(
    qint64 byteCount, const std::optional<QString>& resolvedFilePath) const {
  if (byteCount > 0) return true;
  if (contentByteCount) return false;
  switch (contentType()) {
  case ClipboardContentType::Image:
    return !resolvedFilePath.has_value();
  case ClipboardContentType::File:
    return false;
  case ClipboardContentType::Text:
  case ClipboardContentType::Link:
  case ClipboardContentType::Code:
    return !plainText.isEmpty();
  }
  return false;
}

bool ClipboardItem::isQuickPasteRetentionProtected() const {
  return isFavorite || !QuickPasteCustomCategoryIDList::ids(customCategoryIDsRaw).isEmpty();
}

bool ClipboardItem::addCustomCategory(const QUuid& categoryId) {
  QList<QUuid> ids = QuickPasteCustomCategoryIDList::ids(customCategoryIDsRaw);
  if (ids.contains(categoryId)) return false;
  ids.append(categoryId);
  customCategoryIDsRaw = QuickPasteCustomCategoryIDList::rawValue(ids);
  return true;
}

bool ClipboardItem::removeCustomCategory(const QUuid& categoryId) {
  QList<QUuid> ids = QuickPasteCustomCategoryIDList::ids(customCategoryIDsRaw);
  if (ids.removeAll(categoryId) == 0) return false;
  customCategoryIDsRaw = QuickPasteCustomCategoryIDList::rawValue(ids);
  return true;
}

QuickPasteItemSnapshot ClipboardItem::quickPasteSnapshot() const {
  const std::optional<QString> resolvedPath = quickPasteResolvedFilePath();
  const qint64 byteCount = quickPasteInlineContentByteCount();
  QuickPasteItemSnapshot s;
  s.id = id;
  s.contentType = contentType();
  s.plainText = plainText;
  s.detectedLinkURLString = detectedLinkURLString;
  s.resolvedFilePath = resolvedPath;
  s.appBundleId = appBundleId;
  s.appName = appName;
  s.timestamp = timestamp;
  s.isFavorite = isFavorite;
  s.isPinned = isPinned;
  if (isPinned) s.pinnedAt = pinnedAt;
  s.customCategoryIDs = QuickPasteCustomCategoryIDList::ids(customCategoryIDsRaw);
  s.searchableFileText = searchableFileText;
  s.searchableFileKind = searchableFileKind;
  s.ocrText = ocrText;
  s.ocrStatus = ocrStatus();
  s.ocrSourceType = ocrSourceType();
  s.contentHash = contentHash;
  s.inlineContentByteCount = byteCount;
  s.hasInlineContentData = quickPasteHasInlineContentData(byteCount, resolvedPath);
  return s;
}

} // namespace olvu
