/*
 * Holds small rules the panel's views draw on: the display order of items, whether a missing file
 * earns a toast, the wording of the time left, and the choices for storage size and page count.
 * The functions share no state; beyond their arguments they depend at most on the file system or
 * the current language.
 */
#include "quickpaste/data/quick_paste_policies.h"

#include "foundation/app_localization.h"
#include "foundation/uuid_text.h"
#include "model/clipboard_item.h"

#include <QFileInfo>

#include <algorithm>

namespace olvu {

namespace QuickPastePinnedItemOrdering {

bool areInDisplayOrder(const QuickPasteItemSnapshot& a, const QuickPasteItemSnapshot& b) {
  if (a.isPinned != b.isPinned) return a.isPinned;
  if (a.isPinned) {
    // Among pinned items, those without a pin date come after those with one; two without a date
    // fall through to the timestamp.
    if (a.pinnedAt.has_value() != b.pinnedAt.has_value()) return a.pinnedAt.has_value();
    if (a.pinnedAt && *a.pinnedAt != *b.pinnedAt) return *a.pinnedAt > *b.pinnedAt;
  }
  if (a.timestamp != b.timestamp) return a.timestamp > b.timestamp;
  // The id settles equal times, so the order does not depend on how the input was arranged.
  return uuidText(a.id) < uuidText(b.id);
}

QList<QuickPasteItemSnapshot> sorted(QList<QuickPasteItemSnapshot> snapshots) {
  std::stable_sort(snapshots.begin(), snapshots.end(), areInDisplayOrder);
  return snapshots;
}

} // namespace QuickPastePinnedItemOrdering

namespace QuickPastePreviewAvailabilityPolicy {

bool fileSystemItemExists(const QString& path) {
  return QFileInfo::exists(path);
}

bool shouldShowMissingFileToast(const ClipboardItem& item, const ItemExists& itemExists) {
  if (item.contentType() != ClipboardContentType::File) return false;
  std::optional<QString> path = item.resolvedStoredFilePath();
  if (!path) path = item.quickPasteResolvedFilePath();
  if (!path || path->isEmpty()) return false;
  // When the item has a stored URL, its local path is the one tested; the path found above is the
  // fallback.
  if (const auto url = item.resolvedStoredFileURL()) return !itemExists(url->toLocalFile());
  return !itemExists(*path);
}

} // namespace QuickPastePreviewAvailabilityPolicy

namespace QuickPastePreviewRetentionPresentation {

QString countdownText(const QDateTime& until, const QDateTime& referenceDate,
                      const QTimeZone& timeZone) {
  constexpr qint64 kDay = 86'400;
  constexpr qint64 kHour = 3'600;
  const qint64 msLeft = referenceDate.msecsTo(until);
  if (msLeft <= 0) return QStringLiteral("0小时");
  if (msLeft < kDay * 1000) {
    // Rounds up to full hours: 61 minutes left shows as 2, and one millisecond left as 1.
    const qint64 hours = (msLeft + kHour * 1000 - 1) / (kHour * 1000);
    return QString::number(hours) + QStringLiteral("小时");
  }
  // Whole calendar days: the most days that, added to the reference, do not pass `until`.
  const QDateTime from = referenceDate.toTimeZone(timeZone);
  const QDateTime to = until.toTimeZone(timeZone);
  qint64 days = from.date().daysTo(to.date());
  // The date difference ignores the time of day. From 1 May 18:00 to 3 May 09:00 it is 2, but two
  // days on is 3 May 18:00, past the end, so 1 is shown.
  if (from.addDays(days) > to) --days;
  return QString::number(std::max<qint64>(days, 0)) + QStringLiteral("天");
}

} // namespace QuickPastePreviewRetentionPresentation

QList<StorageSpaceOption> StorageSpaceOption::all() {
  // Sizes count in megabytes, and -1 means no limit, so test for it before comparing sizes.
  return {{100, QStringLiteral("100 MB")},
          {500, QStringLiteral("500 MB")},
          {1024, QStringLiteral("1 GB")},
          {10240, QStringLiteral("10 GB")},
          {-1, AppLocalization::currentString(QStringLiteral("不限"))}};
}

QList<OCRPDFPageOption> OCRPDFPageOption::all() {
  QList<OCRPDFPageOption> options;
  // Number and unit are joined before the lookup, so the text to localise is the whole label, such
  // as "5 页".
  for (qint64 pages : {5, 10, 15, 20}) {
    options.append(
        {pages, AppLocalization::currentString(QString::number(pages) + QStringLiteral(" 页"))});
  }
  return options;
}

} // namespace olvu
