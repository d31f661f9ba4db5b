#pragma once

#include "model/quick_paste_item_snapshot.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <optional>

namespace olvu {

struct ClipboardItem;

// Display order of cards with pinned items first: pinned before unpinned; between pinned,
// a pin date before none and the later pin date first; then the later capture; then the
// smaller UUID text. A strict order on snapshots with distinct ids.
namespace QuickPastePinnedItemOrdering {
bool areInDisplayOrder(const QuickPasteItemSnapshot& a, const QuickPasteItemSnapshot& b);
// A stable sort by that order.
QList<QuickPasteItemSnapshot> sorted(QList<QuickPasteItemSnapshot> snapshots);
} // namespace QuickPastePinnedItemOrdering

namespace QuickPastePreviewDeletionPolicy {
// Deleting an item closes the preview that shows it, and no other.
inline bool shouldDismissPreview(const QUuid& deletedItemID,
                                 const std::optional<QUuid>& previewItemID) {
  return previewItemID && *previewItemID == deletedItemID;
}
} // namespace QuickPastePreviewDeletionPolicy

namespace QuickPastePreviewAvailabilityPolicy {
// Whether something exists at a path (a folder counts); the real one asks the file system.
using ItemExists = std::function<bool(const QString& path)>;
bool fileSystemItemExists(const QString& path);

// A file item whose file is gone shows the "file missing" toast instead of the preview.
bool shouldShowMissingFileToast(const ClipboardItem& item,
                                const ItemExists& itemExists = fileSystemItemExists);
} // namespace QuickPastePreviewAvailabilityPolicy

namespace QuickPastePreviewRetentionPresentation {
// Time left until cleanup removes an item: started hours ("5小时") below a day, else whole
// calendar days in `timeZone` ("3天"). The same text in every language.
QString countdownText(const QDateTime& until, const QDateTime& referenceDate,
                      const QTimeZone& timeZone = QTimeZone::systemTimeZone());
} // namespace QuickPastePreviewRetentionPresentation

// Entries of the storage-limit menu; -1 means no limit.
struct StorageSpaceOption {
  qint64 sizeMB = 0;
  QString title;
  bool operator==(const StorageSpaceOption&) const = default;
  static QList<StorageSpaceOption> all();
};

// Entries of the OCR page-limit menu.
struct OCRPDFPageOption {
  qint64 pageCount = 0;
  QString title;
  bool operator==(const OCRPDFPageOption&) const = default;
  static QList<OCRPDFPageOption> all();
};

} // namespace olvu
