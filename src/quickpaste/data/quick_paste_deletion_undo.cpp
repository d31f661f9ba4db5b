/*
 * Snapshots items before deletion and brings them back newest first. Recording pushes a full copy,
 * trims the stack to its capacity and then strips payloads from older entries over the byte
 * budget. `idOnly_` marks the stripped entries and must change together with the stack. Undo pops
 * an entry, reads it back if stripped, looks for a stored duplicate, and then `restore` either
 * inserts the item or just points at the duplicate. A failed look-up or insert pushes the entry
 * back.
 */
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

namespace {

// What an entry's texts and bytes take in memory (texts are UTF-16).
qint64 payloadBytes(const ClipboardItemValues& values) {
  // Characters count double and byte arrays count as they are: a plain text of 1,000 characters
  // adds 2,000. Names, paths and links are not counted.
  const auto text = [](const std::optional<QString>& t) { return t ? qint64(t->size()) * 2 : 0; };
  const auto bytes = [](const std::optional<QByteArray>& b) { return b ? qint64(b->size()) : 0; };
  return qint64(values.content.size()) + qint64(values.plainText.size()) * 2 +
         bytes(values.richTextData) + bytes(values.fileBookmarkData) +
         text(values.searchableFileText) + text(values.ocrText);
}

// An entry without its payloads: what finds it again in the store or a copy of its content.
ClipboardItemValues idOnly(const ClipboardItemValues& values) {
  // The id serves `readBack`; the hash and the type serve the duplicate look-up.
  ClipboardItemValues reduced;
  reduced.id = values.id;
  reduced.contentHash = values.contentHash;
  reduced.contentType = values.contentType;
  return reduced;
}

} // namespace

QuickPasteDeletionUndo::QuickPasteDeletionUndo(Hooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)) {}

void QuickPasteDeletionUndo::recordQuickPasteDeletionForUndo(const ClipboardItem& item) {
  ClipboardItemValues snapshot = quickPasteDeletedItemSnapshot(item);
  // Recording an id again replaces its old entry and moves it to the top. The mark goes too, since
  // the new snapshot is whole.
  stack_.removeIf([&](const ClipboardItemValues& entry) { return entry.id == snapshot.id; });
  idOnly_.remove(snapshot.id);
  stack_.append(std::move(snapshot));
  // The oldest entry is at the front, so a 31st record drops the first one together with its mark.
  while (stack_.size() > kCapacity)
    idOnly_.remove(stack_.takeFirst().id);
  enforcePayloadBudget();
}

qint64 QuickPasteDeletionUndo::retainedPayloadBytes() const {
  qint64 total = 0;
  for (const ClipboardItemValues& entry : stack_)
    if (!idOnly_.contains(entry.id)) total += payloadBytes(entry);
  return total;
}

void QuickPasteDeletionUndo::enforcePayloadBudget() {
  qint64 total = 0;
  // Walks from newest to oldest with a running total. With entries of 10, 40 and 30 MiB, newest
  // first, the totals are 10, 50 and 80, so the third is reduced. The total is not lowered
  // afterwards, so every whole entry older than that one is reduced as well.
  for (qsizetype i = stack_.size() - 1; i >= 0; --i) {
    ClipboardItemValues& entry = stack_[i];
    if (idOnly_.contains(entry.id)) continue;
    total += payloadBytes(entry);
    if (i == stack_.size() - 1 || total <= kPayloadByteBudget) continue;
    entry = idOnly(entry);
    idOnly_.insert(entry.id);
  }
}

std::optional<ClipboardItemValues>
QuickPasteDeletionUndo::readBack(const ClipboardItemValues& entry) {
  const std::optional<ClipboardItem> item =
      hooks_.readBack ? hooks_.readBack(entry.id) : std::nullopt;
  if (!item) return std::nullopt;
  return quickPasteDeletedItemSnapshot(*item);
}

bool QuickPasteDeletionUndo::undoLastQuickPasteDeletion() {
  // Goes round again only for a stripped entry that has neither a stored row nor a stored copy;
  // every other outcome returns.
  while (!stack_.isEmpty()) {
    ClipboardItemValues snapshot = stack_.takeLast();
    const bool reduced = idOnly_.remove(snapshot.id);
    std::optional<ClipboardItemValues> whole =
        reduced ? readBack(snapshot) : std::optional(std::move(snapshot));
    // `snapshot` is moved from only when the entry was whole, and then `whole` is set, so this
    // reference does not name a moved-from value.
    const ClipboardItemValues& entry = whole ? *whole : snapshot;
    const Expected<std::optional<QUuid>> duplicate =
        hooks_.findDuplicate ? hooks_.findDuplicate(entry.contentHash, entry.contentType)
                             : Expected<std::optional<QUuid>>(std::nullopt);
    if (!duplicate) {
      SystemLog::error(
          QStringLiteral("quickpaste"),
          QStringLiteral("Failed to check for duplicate clipboard item during undo: %1")
              .arg(duplicate.error().description));
      // The entry goes back on top. It is marked again only if it is still stripped; one that was
      // read back returns whole, which is why the budget is applied again. True is returned
      // because there was something to undo.
      stack_.append(entry);
      if (reduced && !whole) idOnly_.insert(entry.id);
      enforcePayloadBudget();
      return true;
    }
    if (!whole && !*duplicate) {
      // Its payloads went for the byte budget and the store no longer holds it.
      SystemLog::info(QStringLiteral("quickpaste"),
                      QStringLiteral("Undo skipped deleted item %1: no longer stored")
                          .arg(entry.id.toString(QUuid::WithoutBraces)));
      continue;
    }
    const ClipboardItemValues kept = entry;
    // A null id asks `restore` to insert. A stripped entry gets this far only with a duplicate,
    // whose id skips the insert, so an entry put back here is whole and needs no mark.
    if (!restore(kept, duplicate->value_or(QUuid()))) {
      stack_.append(kept);
      enforcePayloadBudget();
    }
    return true;
  }
  return false;
}

bool QuickPasteDeletionUndo::restore(ClipboardItemValues snapshot, const QUuid& duplicateOf) {
  QUuid restoredID = duplicateOf;
  if (restoredID.isNull()) {
    const ClipboardItem item(snapshot);
    // Nothing is announced or refreshed before the save succeeds. A missing hook counts as a
    // failure, so the entry is kept.
    if (!hooks_.insertAndSave || !hooks_.insertAndSave(item)) return false;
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
  // Set before the signal, so that a slot reading `restoredItemID` already sees the new id.
  restoredItemID_ = restoredID;
  Q_EMIT deletionRestored(restoredID);
  if (hooks_.showRestoredToast) hooks_.showRestoredToast();
  return true;
}

} // namespace olvu
