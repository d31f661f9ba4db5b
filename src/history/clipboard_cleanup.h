#pragma once

#include "foundation/clock.h"
#include "foundation/error.h"
#include "model/content_enums.h"

#include <QList>
#include <QObject>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class ClipboardStorageUsageTracker;
class Preferences;
class StorageSummaryModel;
class StoreWriteGate;

namespace persistence {
class ModelContainer;
class ModelContext;
} // namespace persistence

// The two pruning passes of the history: by age (once a day, or forced) and by the storage
// limit. Favourites and items in a custom category are spared; sync-deleted items are never
// touched. Deletions are saved at once, and thumbnails and cached image files go only after
// that save succeeded. GUI thread only, against the main context; the age pass, which may
// delete a great part of the history (the first run after the retention was shortened),
// finds and deletes its rows on the container's store executor and reports back here.
class ClipboardCleanup final : public QObject {
  Q_OBJECT
public:
  inline static const QString kLastCleanupRunKey = QStringLiteral("olvu.lastCleanupRunDate");
  static constexpr std::chrono::seconds kCleanupInterval{600};

  struct Hooks {
    std::function<int()> autoCleanupDays; // 0 or less: age cleanup off
    std::function<int()> maxStorageMB;    // 0 or less: unlimited
    // Commits the main context; logs and rolls back on failure.
    std::function<bool()> saveContext;
    // The files made from the deleted items go with them, so a deleted text does not stay on
    // disk: their preview files, and the PNG copies of the images among them. One call per
    // saved deletion, however many items it took; the file work belongs on a worker.
    std::function<void(const QList<QUuid>& ids, const QList<QUuid>& imageIds)> removeItemFiles;
    std::function<void(const QList<QUuid>& ids)> deleteThumbnails;
    // After deletions were saved (keeps the loaded card lists, refreshes views).
    std::function<void()> itemsDeleted;
    // The stack list drops the deleted items and resolves the rest again.
    std::function<void(const QList<QUuid>& ids)> removeFromStack;
    // While it is held (an exclusive job keeps the store) a pass waits and runs after it.
    StoreWriteGate* writeGate = nullptr;
    // Where the age pass runs (the context's container); none: on the context.
    persistence::ModelContainer* container = nullptr;
    // Once a day, after the age pass: removes the files left behind by items that are gone
    // (a render that finished after its item's deletion, a run that ended between the two).
    std::function<void()> sweepOrphanFiles;
  };

  ClipboardCleanup(persistence::ModelContext& context, Preferences& preferences, Clock& clock,
                   StorageSummaryModel& summary, Hooks hooks, QObject* parent = nullptr);
  ~ClipboardCleanup() override;

  // The calendar whose days the once-a-day rule and the retention count in.
  void setTimeZoneForTesting(const QTimeZone& zone) { timeZone_ = zone; }

  // (Re)starts the repeating 600 s timer whose ticks run the unforced age cleanup.
  void startCleanupScheduler();
  // Stops that timer (the application reset: nothing is cleaned in a history being erased).
  void stopCleanupScheduler();
  void runAutoCleanupIfNeeded(bool force);
  // Deletes the oldest unprotected items while the history is over the limit, never the
  // item `keep` (the one just captured). Returns how many items went (0 for a pass that waits
  // for the write gate).
  int enforceStorageLimit(const std::optional<QUuid>& keep = std::nullopt);
  // Measures the history for the limit pass on a worker ahead of the first pass, so that
  // pass does not read every row on the GUI thread.
  void primeStorageUsage(const QString& storePath);
  // A row written and saved by the container's store-executor context (a large capture).
  void noteRowSavedOnStoreExecutor(qint64 objectID);
  // How many items a pass under a limit of `limitMB` would delete now, read through `context`
  // (any thread that owns it; the settings page asks on a worker before it lowers the limit).
  static Expected<qint64> countItemsOverStorageLimit(persistence::ModelContext& context,
                                                     qint64 limitMB);
  // How many items the age cleanup of `days` would delete at `now` (0 days: none).
  static Expected<qint64> countAgedItems(persistence::ModelContext& context, int days,
                                         const QDateTime& now);
  // An age pass is running on the store executor (a second one is not started meanwhile).
  bool isAgeCleanupRunning() const { return ageCleanupRunning_; }

private:
  struct Doomed {
    qint64 objectID = 0;
    QUuid id;
    ClipboardContentType type = ClipboardContentType::Text;
  };
  // The oldest unprotected items (never `keep`) whose removal brings `usage` to `limit` bytes.
  static Expected<std::vector<Doomed>> planStorageLimitDeletions(persistence::ModelContext& context,
                                                                 qint64 limit, qint64 usage,
                                                                 const std::optional<QUuid>& keep);
  // Saves the deletions, then removes the files and list entries that belong to them.
  bool commitDeletions(const std::vector<Doomed>& doomed);
  // The unprotected live items older than `cutoff`, oldest first.
  static Expected<std::vector<Doomed>> findAgedItems(persistence::ModelContext& context,
                                                     const QDateTime& cutoff);
  // Deletes the unprotected live items older than `cutoff` through `context` and saves (rolled
  // back on failure): the items deleted. On whichever thread owns the context.
  static Expected<std::vector<Doomed>> deleteAgedItems(persistence::ModelContext& context,
                                                       const QDateTime& cutoff);
  // What follows the age pass's save on this thread: files, lists, the day's run recorded.
  void ageCleanupFinished(const Expected<std::vector<Doomed>>& deleted, const QDateTime& now,
                          bool elsewhere);
  // Removes the files and list entries of saved deletions.
  void deletionsSaved(const std::vector<Doomed>& doomed);
  // The estimated bytes of the live history; on failure logs and returns the last
  // published figure.
  qint64 currentUsageBytes();

  persistence::ModelContext& context_;
  Preferences& preferences_;
  Clock& clock_;
  StorageSummaryModel& summary_;
  Hooks hooks_;
  QTimeZone timeZone_ = QTimeZone::systemTimeZone();
  std::unique_ptr<Timer> timer_;
  // The limit pass runs after every new capture and every settings save: it measures the
  // history through a tracker that reads only what changed since its last measurement.
  std::unique_ptr<ClipboardStorageUsageTracker> usage_;
  bool ageCleanupRunning_ = false;
};

} // namespace olvu
