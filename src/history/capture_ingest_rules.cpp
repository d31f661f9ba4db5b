#include "history/capture_ingest_rules.h"

#include "history/time_ordered_item_id.h"

#include <QFileInfo>

namespace olvu::CaptureIngestRules {

bool isBlankText(const ClipboardSnapshot& snapshot) {
  const bool textLike = snapshot.contentType == ClipboardContentType::Text ||
                        snapshot.contentType == ClipboardContentType::Link;
  // A view: trimming a copy would copy the whole of a large text ending in a newline.
  return textLike && QStringView(snapshot.plainText).trimmed().isEmpty();
}

bool shouldIgnoreBlacklistedSnapshot(const ClipboardSnapshot& snapshot,
                                     const QSet<QString>& blacklistedBundleIDs) {
  return snapshot.origin == ClipboardCaptureOrigin::Clipboard && snapshot.appBundleId &&
         !snapshot.appBundleId->isEmpty() && blacklistedBundleIDs.contains(*snapshot.appBundleId);
}

std::pair<ClipboardSnapshot, bool> prepareSnapshot(const ClipboardSnapshot& snapshot,
                                                   const LinkDetector& detectLink) {
  ClipboardSnapshot prepared = snapshot;
  if (snapshot.contentType == ClipboardContentType::Text && detectLink) {
    if (std::optional<QString> url = detectLink(snapshot.plainText)) {
      prepared.contentType = ClipboardContentType::Link;
      prepared.detectedLinkURLString = std::move(url);
      prepared.filePath.reset();
      prepared.fileBookmarkData.reset();
    }
  }
  return {std::move(prepared), false};
}

ClipboardItem makeItem(const ClipboardSnapshot& prepared, bool isFormatted, const QDateTime& now) {
  ClipboardItemValues values;
  values.id = timeOrderedItemId(now);
  values.content = prepared.content;
  values.contentType = prepared.contentType;
  values.plainText = prepared.plainText;
  values.detectedLinkURLString = prepared.detectedLinkURLString;
  values.filePath = prepared.filePath;
  values.fileBookmarkData = prepared.fileBookmarkData;
  values.appBundleId = prepared.appBundleId;
  values.appName = prepared.appName;
  values.timestamp = now;
  values.isFormatted = isFormatted;
  values.contentHash = prepared.contentHash;
  values.richTextData = prepared.richTextData;
  return ClipboardItem(values);
}

void applyDuplicateRefresh(ClipboardItem& item, const ClipboardSnapshot& prepared,
                           const QDateTime& now) {
  item.timestamp = now;
  item.appBundleId = prepared.appBundleId;
  item.appName = prepared.appName;
  item.contentHash = prepared.contentHash;
  switch (prepared.contentType) {
  case ClipboardContentType::Text:
  case ClipboardContentType::Link:
  case ClipboardContentType::Code:
    item.content = prepared.content;
    item.contentByteCount = prepared.content.size();
    item.setContentType(prepared.contentType);
    item.plainText = prepared.plainText;
    item.detectedLinkURLString = prepared.detectedLinkURLString;
    item.filePath.reset();
    item.fileBookmarkData.reset();
    break;
  case ClipboardContentType::File:
    if (prepared.filePath) item.filePath = prepared.filePath;
    if (prepared.fileBookmarkData && !prepared.fileBookmarkData->isEmpty()) {
      item.fileBookmarkData = prepared.fileBookmarkData;
    }
    item.plainText = prepared.plainText;
    break;
  case ClipboardContentType::Image:
    break;
  }
  if (prepared.richTextData) item.richTextData = prepared.richTextData;
}

bool isImageFilePath(const std::optional<QString>& path) {
  if (!path || path->isEmpty()) return false;
  static const QSet<QString> extensions{"jpg",  "jpeg", "png",  "gif",  "bmp",
                                        "tiff", "tif",  "heic", "heif", "webp"};
  return extensions.contains(QFileInfo(*path).suffix().toLower());
}

} // namespace olvu::CaptureIngestRules
