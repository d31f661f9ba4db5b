#include "quickpaste/data/quick_paste_deletion_undo.h"

#include "foundation/json_date.h"
#include "platform/system_log.h"

#include <QPointer>

namespace olvu {

ClipboardItemValues quickPasteDeletedItemSnapshot(const ClipboardItem& item) {
  ClipboardItemValues values;
  values.id = item.id;
  values.content = item.content;
  values.contentType = item.contentType();
  values.plainText = item.plainText;
  values.detectedLinkURLString = item.detectedLinkURLString;
  values.filePath = item.filePath;
  values.fileBookmarkData = item.fileBookmarkData;
  values.appBundleId = item.appBundleId;
  values.appName = item.appName;
  values.timestamp = item.timestamp;
  values.isFavorite = item.isFavorite;
  values.isPinned = item.isPinned;
  // The store keeps the distant past for "never pinned"; a pinned item with it takes its
  // capture time when it comes back.
  if (item.pinnedAt != JsonDate::distantPast()) values.pinnedAt = item.pinnedAt;
  values.customCategoryIDsRaw = item.customCategoryIDsRaw;
  values.isFormatted = item.isFormatted;
  values.contentHash = item.contentHash;
  values.richTextData = item.richTextData;
  values.searchableFileText = item.searchableFileText;
  values.searchableFileKind = item.searchableFileKind;
  values.fileTextExtractionStatus = item.fileTextExtractionStatus();
  values.fileTextExtractedAt = item.fileTextExtractedAt;
  values.ocrText = item.ocrText;
  values.ocrStatus = item.ocrStatus();
  values.ocrSourceType = item.ocrSourceType();
  values.ocrExtractedAt = item.ocrExtractedAt;
  return values;
}

QuickPasteDeletionUndo::QuickPasteDeletionUndo(Hooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)) {}

void QuickPasteDeletionUndo::recordQuickPasteDeletionForUndo(const ClipboardItem& item) {
  ClipboardItemValues snapshot = quickPasteDeletedItemSnapshot(item);
  stack_.removeIf([&](const ClipboardItemValues& entry) { return entry.id == snapshot.id; });
  stack_.append(std::move(snapshot));
  if (stack_.size() > kCapacity) stack_.remove(0, stack_.size() - kCapacity);
}

bool QuickPasteDeletionUndo::undoLastQuickPasteDeletion() {
  if (stack_.isEmpty()) return false;
  ClipboardItemValues snapshot = stack_.takeLast();
  const Expected<std::optional<QUuid>> duplicate =
      hooks_.findDuplicate ? hooks_.findDuplicate(snapshot.contentHash, snapshot.contentType)
                           : Expected<std::optional<QUuid>>(std::nullopt);
  if (!duplicate) {
    SystemLog::error(QStringLiteral("quickpaste"),
                     QStringLiteral("Failed to check for duplicate clipboard item during undo: %1")
                         .arg(duplicate.error().description));
    stack_.append(std::move(snapshot));
    return true;
  }
  QUuid restoredID;
  if (*duplicate) {
    restoredID = **duplicate;
  } else {
    const ClipboardItem item(snapshot);
    if (!hooks_.insertAndSave || !hooks_.insertAndSave(item)) {
      stack_.append(std::move(snapshot));
      return true;
    }
    if (item.contentType() == ClipboardContentType::Image && hooks_.imageRestored)
      hooks_.imageRestored(item);
    if (hooks_.refreshCollections) hooks_.refreshCollections();
    restoredID = item.id;
  }
  // The refreshed list arrives after this turn; the selection waits for it.
  QPointer<QuickPasteDeletionUndo> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, restoredID] {
        if (self && self->hooks_.selectRestored) self->hooks_.selectRestored(restoredID);
      },
      Qt::QueuedConnection);
  restoredItemID_ = restoredID;
  Q_EMIT deletionRestored(restoredID);
  if (hooks_.showRestoredToast) hooks_.showRestoredToast();
  return true;
}

} // namespace olvu
