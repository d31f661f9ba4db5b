/*
 * Prunes the clipboard history by age and by storage limit. The age pass checks the retention, the
 * write gate and the calendar day, then deletes through the store executor when a container is
 * given, otherwise on the main context. The limit pass measures the live history, plans deletions
 * from the oldest row on until the estimate fits, and commits them on the main context. Both
 * passes end in deletionsSaved, which drops files, thumbnails and stack entries once the save has
 * succeeded. The tracker in usage_ lives from pass to pass and is told the keys of rows that
 * another context saved.
 */
#include "history/clipboard_cleanup.h"

#include "foundation/persistence/model_container.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "foundation/uuid_text.h"
#include "history/storage_summary.h"
#include "history/storage_usage_tracker.h"
#include "model/clipboard_item.h"
#include "model/custom_category_id_list.h"
#include "platform/system_log.h"
#include "store/store_write_gate.h"

namespace olvu {
namespace {
using persistence::FetchDescriptor;
using persistence::key;

// Binary megabytes: a limit of 200 becomes 200 * 1,048,576 = 209,715,200 bytes.
constexpr qint64 kBytesPerMB = 1'048'576;
// The first page covers rows 0 to 255; the next ones hold 512 and 1024 rows at offsets 256 and
// 768, and so on.
constexpr qint64 kLimitPassFirstPageSize = 256;

} // namespace

ClipboardCleanup::ClipboardCleanup(persistence::ModelContext& context, Preferences& preferences,
                                   Clock& clock, StorageSummaryModel& summary, Hooks hooks,
                                   QObject* parent)
    : QObject(parent), context_(context), preferences_(preferences), clock_(clock),
      summary_(summary), hooks_(std::move(hooks)),
      usage_(std::make_unique<ClipboardStorageUsageTracker>(context)) {}

// Defined here because the header only forward-declares ClipboardStorageUsageTracker, and the
// unique_ptr needs the complete type to delete it.
ClipboardCleanup::~ClipboardCleanup() = default;

// Ticks come far more often than the daily run they serve, so a day whose pass failed is tried
// again at the next tick. Assigning timer_ destroys an earlier timer.
void ClipboardCleanup::startCleanupScheduler() {
  timer_ = clock_.createTimer(Timer::Mode::Repeating, [this] { runAutoCleanupIfNeeded(false); });
  timer_->start(kCleanupInterval);
}

// Does not cancel an age pass already submitted to the store executor.
void ClipboardCleanup::stopCleanupScheduler() {
  timer_.reset();
}

// `force` skips the once-a-day test alone: the retention setting, a held gate and a pass in
// progress still stop or delay the run.
void ClipboardCleanup::runAutoCleanupIfNeeded(bool force) {
  const int days = hooks_.autoCleanupDays ? hooks_.autoCleanupDays() : 0;
  if (days <= 0) return;
  // The whole call is repeated after the gate opens, so the retention, the clock and the last run
  // are read afresh.
  if (deferWhileHeld(hooks_.writeGate, this, [this, force] { runAutoCleanupIfNeeded(force); }))
    return;
  const QDateTime now = clock_.now();
  const QDateTime localNow = now.toTimeZone(timeZone_);
  if (!force) {
    const std::optional<QDateTime> lastRun = preferences_.date(kLastCleanupRunKey);
    // Calendar dates are compared, not 24 hours: after a run at 23:55 the tick at 00:05 may run
    // again.
    if (lastRun && lastRun->toTimeZone(timeZone_).date() == localNow.date()) return;
  }
  // Counted in local calendar days: with 30 days, 10:00 on 31 March gives a cutoff of 10:00 on 1
  // March.
  const QDateTime cutoff = localNow.addDays(-days);
  if (!cutoff.isValid() || ageCleanupRunning_) return;
  if (!hooks_.container) {
    ageCleanupFinished(deleteAgedItems(context_, cutoff.toUTC()), now, false);
    return;
  }
  // Set before the submit and cleared in the callback, so ticks and forced calls in between start
  // no second pass.
  ageCleanupRunning_ = true;
  hooks_.container->submitWrite(
      [cutoff = cutoff.toUTC()](
          const Expected<persistence::ModelContext*>& context) -> Expected<std::vector<Doomed>> {
        // The error travels to ageCleanupFinished, which leaves the day unrecorded.
        if (!context) return std::unexpected(context.error());
        return deleteAgedItems(**context, cutoff);
      },
      this,
      [this, now](const Expected<std::vector<Doomed>>& deleted) {
        ageCleanupRunning_ = false;
        ageCleanupFinished(deleted, now, true);
      });
}

Expected<std::vector<ClipboardCleanup::Doomed>>
ClipboardCleanup::findAgedItems(persistence::ModelContext& context, const QDateTime& cutoff) {
  // Sorted by the timestamp so that the timestamp index serves the whole query: in row-key
  // order the store would read every row to find the few (usually none) past the cutoff.
  auto rows = context.fetch(FetchDescriptor<ClipboardItem>()
                                .where(key("timestamp") < cutoff && key("syncDeletedAt").isNull())
                                .sortedBy(QStringLiteral("timestamp")));
  if (!rows) return std::unexpected(rows.error());
  std::vector<Doomed> doomed;
  for (const auto& row : *rows) {
    // Protection is tested on the fetched row, not in the query, so old protected items are read
    // again on each pass and left alone.
    if (row->isQuickPasteRetentionProtected()) continue;
    doomed.push_back({row.objectID, row->id, row->contentType()});
  }
  return doomed;
}

Expected<qint64> ClipboardCleanup::countAgedItems(persistence::ModelContext& context, int days,
                                                  const QDateTime& now) {
  if (days <= 0) return 0;
  // Shares findAgedItems with the deleting pass, so both follow the same protection rule.
  auto aged = findAgedItems(context, now.toLocalTime().addDays(-days).toUTC());
  if (!aged) return std::unexpected(aged.error());
  return static_cast<qint64>(aged->size());
}

Expected<std::vector<ClipboardCleanup::Doomed>>
ClipboardCleanup::deleteAgedItems(persistence::ModelContext& context, const QDateTime& cutoff) {
  auto aged = findAgedItems(context, cutoff);
  if (!aged) return std::unexpected(aged.error());
  std::vector<Doomed> doomed = std::move(*aged);
  // Nothing to delete is a success without a save, and the day still counts as done.
  if (doomed.empty()) return doomed;
  const auto& entity = persistence::PersistenceTraits<ClipboardItem>::entity();
  for (const Doomed& item : doomed)
    context.remove(entity, item.objectID, item.id);
  if (auto saved = context.save(); !saved) {
    // Drops the pending removals, which a later save of this context would otherwise carry out.
    context.rollback();
    return std::unexpected(saved.error());
  }
  return doomed;
}

void ClipboardCleanup::ageCleanupFinished(const Expected<std::vector<Doomed>>& deleted,
                                          const QDateTime& now, bool elsewhere) {
  if (!deleted) {
    // The day is tried again.
    SystemLog::error(QStringLiteral("store"),
                     QStringLiteral("Failed to delete expired clipboard items: ") +
                         deleted.error().description);
    return;
  }
  if (!deleted->empty()) {
    if (elsewhere) {
      QList<qint64> rows;
      for (const Doomed& item : *deleted)
        rows << item.objectID;
      // The tracker was built on the main context; rows the executor's context deleted are
      // reported to it by key.
      usage_->noteRowsSavedElsewhere(rows);
    }
    deletionsSaved(*deleted);
  }
  // Recorded even when no item was old enough. `now` is the time the pass began, so a pass that
  // crosses midnight counts for the day it started on.
  preferences_.set(kLastCleanupRunKey, now);
  if (hooks_.sweepOrphanFiles) hooks_.sweepOrphanFiles();
}

int ClipboardCleanup::enforceStorageLimit(const std::optional<QUuid>& keep) {
  const int megabytes = hooks_.maxStorageMB ? hooks_.maxStorageMB() : 0;
  if (megabytes <= 0) return 0;
  if (deferWhileHeld(hooks_.writeGate, this, [this, keep] { enforceStorageLimit(keep); })) return 0;
  // Kept in 64 bits: 4096 MB is 4,294,967,296 bytes, more than a 32-bit int holds.
  const qint64 limit = static_cast<qint64>(megabytes) * kBytesPerMB;
  qint64 usage = currentUsageBytes();
  if (usage <= limit) return 0;

  auto planned = planStorageLimitDeletions(context_, limit, usage, keep);
  if (!planned) return 0;
  const std::vector<Doomed>& doomed = *planned;
  if (doomed.empty() || !commitDeletions(doomed)) return 0;
  SystemLog::info(QStringLiteral("store"), QStringLiteral("存储空间超限，已自动删除 ") +
                                               QString::number(doomed.size()) +
                                               QStringLiteral(" 个最旧的条目"));
  // Measured again after the save, so the published figure does not rest on the plan's
  // subtraction; if that fails, the summary model refreshes itself from the context.
  if (auto measured = usage_->summary()) {
    summary_.applyClipboardStorageSummary(*measured);
  } else {
    summary_.refreshClipboardStorageSummary(context_);
  }
  return static_cast<int>(doomed.size());
}

Expected<std::vector<ClipboardCleanup::Doomed>>
ClipboardCleanup::planStorageLimitDeletions(persistence::ModelContext& context, qint64 limit,
                                            qint64 usage, const std::optional<QUuid>& keep) {
  // Oldest first, with each row's estimate; no payload is read. A page at a time through the
  // timestamp index, so a pass that frees a few items reads a few rows, not the history;
  // each page is twice the one before, so a pass that frees most of it reads about twice.
  const QString query =
      QStringLiteral("SELECT Z_PK, ZID, ZCONTENTTYPERAW, ZISFAVORITE, ZCUSTOMCATEGORYIDSRAW, ") +
      ClipboardStorageSummarySQLCalculator::rowEstimateExpression() +
      QStringLiteral(" FROM ZCLIPBOARDITEM WHERE ZSYNCDELETEDAT IS NULL"
                     " ORDER BY ZTIMESTAMP ASC, Z_PK DESC LIMIT ? OFFSET ?");
  std::vector<Doomed> doomed;
  // Nothing is deleted while planning, so the offsets stay valid from page to page. With usage
  // 1000, limit 700 and rows of 200, 500 (a favourite) and 150, usage falls to 800, skips the
  // favourite and ends at 650: two items are planned.
  for (qint64 offset = 0, pageSize = kLimitPassFirstPageSize; limit < usage;
       offset += pageSize, pageSize *= 2) {
    auto rows = context.queryRows(
        query, {QVariant::fromValue<qlonglong>(pageSize), QVariant::fromValue<qlonglong>(offset)});
    if (!rows) return std::unexpected(rows.error());
    for (const QVariantList& row : *rows) {
      if (limit >= usage) break;
      const std::optional<QUuid> id = uuidFromText(row[1].toString());
      // Skipped rows still count in `usage`, so a large kept item pushes out more of the others,
      // and the plan can end above the limit when too few items are unprotected.
      if (!id || (keep && *id == *keep)) continue;
      const bool favourite = row[3].toLongLong() != 0;
      const std::optional<QString> categories =
          row[4].isNull() ? std::nullopt : std::optional<QString>(row[4].toString());
      if (favourite || !QuickPasteCustomCategoryIDList::ids(categories).isEmpty()) continue;
      // The type later decides only whether the id is also listed among the images, so an unknown
      // raw value can pass as text.
      const auto type =
          enumFromRaw<ClipboardContentType>(row[2].toString()).value_or(ClipboardContentType::Text);
      doomed.push_back({row[0].toLongLong(), *id, type});
      usage -= row[5].toLongLong();
    }
    // A short page is the last one; a history that ends exactly on a page boundary costs one more,
    // empty query.
    if (static_cast<qint64>(rows->size()) < pageSize) break;
  }
  return doomed;
}

Expected<qint64> ClipboardCleanup::countItemsOverStorageLimit(persistence::ModelContext& context,
                                                              qint64 limitMB) {
  if (limitMB <= 0) return 0;
  auto measured = ClipboardStorageSummarySQLCalculator::summary(context);
  if (!measured) return std::unexpected(measured.error());
  // No item is kept back here, while a real pass may spare the one just captured.
  auto planned =
      planStorageLimitDeletions(context, limitMB * kBytesPerMB, measured->usageBytes, std::nullopt);
  if (!planned) return std::unexpected(planned.error());
  return static_cast<qint64>(planned->size());
}

qint64 ClipboardCleanup::currentUsageBytes() {
  if (auto measured = usage_->summary()) return measured->usageBytes;
  return summary_.currentClipboardStorageUsageBytes(context_);
}

// The plan holds row keys and ids rather than loaded items, and removal needs no more than those.
bool ClipboardCleanup::commitDeletions(const std::vector<Doomed>& doomed) {
  const auto& entity = persistence::PersistenceTraits<ClipboardItem>::entity();
  for (const Doomed& item : doomed)
    context_.remove(entity, item.objectID, item.id);
  if (!(hooks_.saveContext ? hooks_.saveContext() : context_.save().has_value())) return false;
  deletionsSaved(doomed);
  return true;
}

// Both callers pass a non-empty list, so no hook fires for a pass that deleted nothing. `ids`
// names each deleted item, `imageIds` just the images among them.
void ClipboardCleanup::deletionsSaved(const std::vector<Doomed>& doomed) {
  QList<QUuid> ids;
  QList<QUuid> imageIds;
  ids.reserve(static_cast<qsizetype>(doomed.size()));
  for (const Doomed& item : doomed) {
    ids.push_back(item.id);
    if (item.type == ClipboardContentType::Image) imageIds.push_back(item.id);
  }
  if (hooks_.removeItemFiles) hooks_.removeItemFiles(ids, imageIds);
  if (hooks_.deleteThumbnails) hooks_.deleteThumbnails(ids);
  if (hooks_.itemsDeleted) hooks_.itemsDeleted();
  if (hooks_.removeFromStack) hooks_.removeFromStack(ids);
}

void ClipboardCleanup::primeStorageUsage(const QString& storePath) {
  usage_->primeInBackground(storePath);
}

void ClipboardCleanup::noteRowSavedOnStoreExecutor(qint64 objectID) {
  usage_->noteRowsSavedElsewhere({objectID});
}

} // namespace olvu
