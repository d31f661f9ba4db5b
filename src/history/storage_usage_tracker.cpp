/*
 * Keeps the estimate of every live row together with their sum, so that a measurement need only
 * re-read rows saved since the last one. Save notifications collect row keys; the next measurement
 * swaps the old estimates of those rows for new ones. The kept figures hold only for the store
 * versions they were read under, and a differing version leads to a full read. A worker can do the
 * first full read in advance, with saves made meanwhile collected in a set of their own until its
 * result is adopted.
 */
#include "history/storage_usage_tracker.h"

#include "foundation/persistence/model_context.h"
#include "foundation/persistence/sqlite_database.h"
#include "foundation/worker_pool.h"

namespace olvu {
namespace {

// Saves of other entities are ignored, since their keys could equal those of clipboard rows.
const QString kItemEntity = QStringLiteral("ClipboardItem");

const QString& allRowsQuery() {
  static const QString text = QStringLiteral("SELECT Z_PK, ") +
                              ClipboardStorageSummarySQLCalculator::rowEstimateExpression() +
                              QStringLiteral(" FROM ZCLIPBOARDITEM WHERE ZSYNCDELETEDAT IS NULL");
  return text;
}

// Selects by key alone and returns liveness as 1 or 0, so a row marked as deleted still answers
// and can be told from a live one.
const QString& oneRowQuery() {
  static const QString text = QStringLiteral("SELECT ZSYNCDELETEDAT IS NULL, ") +
                              ClipboardStorageSummarySQLCalculator::rowEstimateExpression() +
                              QStringLiteral(" FROM ZCLIPBOARDITEM WHERE Z_PK = ?");
  return text;
}

} // namespace

ClipboardStorageUsageTracker::ClipboardStorageUsageTracker(persistence::ModelContext& context,
                                                           QObject* parent)
    : QObject(parent), context_(context) {
  // The context is held by reference and must outlive the tracker's use of it.
  connect(&context_, &persistence::ModelContext::didSave, this,
          &ClipboardStorageUsageTracker::noteSaved);
}

ClipboardStorageUsageTracker::~ClipboardStorageUsageTracker() = default;

void ClipboardStorageUsageTracker::invalidate() {
  valid_ = false;
  versions_.clear();
  rowBytes_.clear();
  totalBytes_ = 0;
  changed_.clear();
}

void ClipboardStorageUsageTracker::noteSaved(const persistence::ChangeSet& changes) {
  // With no figures kept and none being read there is nothing to correct: the next measurement
  // reads every row anyway.
  if (!valid_ && !priming_) return;
  QSet<qint64>& changed = valid_ ? changed_ : changedWhilePriming_;
  for (const auto* list : {&changes.inserted, &changes.updated, &changes.deleted}) {
    for (const persistence::ObjectID& object : *list) {
      if (object.entity == kItemEntity) changed.insert(object.objectID);
    }
  }
  if (changed_.size() > kMaxChangedRows) invalidate();
}

void ClipboardStorageUsageTracker::noteRowsSavedElsewhere(const QList<qint64>& objectIDs) {
  if (!valid_) return;
  auto versions = storeVersions();
  if (!versions) {
    invalidate();
    return;
  }
  // Taking over the current versions keeps summary() from treating that commit as foreign. The
  // given rows must therefore cover everything other connections committed since the last
  // measurement.
  versions_ = *versions;
  for (const qint64 objectID : objectIDs)
    changed_.insert(objectID);
  if (changed_.size() > kMaxChangedRows) invalidate();
}

void ClipboardStorageUsageTracker::primeInBackground(const QString& storePath) {
  if (valid_ || priming_ || storePath.isEmpty()) return;
  auto versions = storeVersions();
  if (!versions) return;
  priming_ = true;
  // Noted before the worker starts, so a commit by another connection at any point during the read
  // shows up as a difference in adoptPrimed.
  primingVersions_ = *versions;
  changedWhilePriming_.clear();
  workerPool().submit(
      [storePath]() -> Expected<QHash<qint64, qint64>> {
        // A connection of the worker's own; it only reads, so it never blocks the app's.
        auto db = persistence::Database::open(storePath, false);
        if (!db) return std::unexpected(db.error());
        auto statement = db->prepare(allRowsQuery());
        if (!statement) return std::unexpected(statement.error());
        QHash<qint64, qint64> estimates;
        for (;;) {
          auto row = statement->step();
          if (!row) return std::unexpected(row.error());
          if (!*row) break;
          estimates.insert(statement->value(0).toLongLong(), statement->value(1).toLongLong());
        }
        return estimates;
      },
      this, [this](const Expected<QHash<qint64, qint64>>& rows) { adoptPrimed(rows); });
}

void ClipboardStorageUsageTracker::adoptPrimed(const Expected<QHash<qint64, qint64>>& rows) {
  // Both are reset before the early returns, so a failed or discarded read can be followed by a
  // new one that starts with an empty set.
  priming_ = false;
  QSet<qint64> changed = std::exchange(changedWhilePriming_, {});
  // A measurement on this thread got there first, or the read failed: nothing to take.
  if (valid_ || !rows || changed.size() > kMaxChangedRows) return;
  auto versions = storeVersions();
  if (!versions || *versions != primingVersions_) return; // another connection committed
  rowBytes_ = *rows;
  totalBytes_ = 0;
  for (const qint64 bytes : std::as_const(rowBytes_))
    totalBytes_ += bytes;
  // The worker may have read these rows before or after their save, so they're queued for another
  // read.
  changed_ = std::move(changed);
  versions_ = *versions;
  valid_ = true;
}

// PRAGMA data_version of every store on the connection: it changes when another connection
// commits to that store, never for this connection's own commits.
Expected<QList<qint64>> ClipboardStorageUsageTracker::storeVersions() {
  auto schemas = context_.queryRows(QStringLiteral("SELECT name FROM pragma_database_list"));
  if (!schemas) return std::unexpected(schemas.error());
  QList<qint64> versions;
  for (const QVariantList& schema : *schemas) {
    const QString name = schema.value(0).toString();
    // The temp schema is private to this connection, so no other one can commit to it.
    if (name == QLatin1String("temp")) continue;
    // The schema name is quoted as an identifier with inner quotes doubled: a"b becomes "a""b".
    auto version = context_.queryRows(
        QStringLiteral("PRAGMA \"%1\".data_version")
            .arg(QString(name).replace(QLatin1Char('"'), QLatin1String("\"\""))));
    if (!version) return std::unexpected(version.error());
    versions << (version->empty() ? -1 : version->front().value(0).toLongLong());
  }
  return versions;
}

Expected<void> ClipboardStorageUsageTracker::readAll() {
  invalidate();
  auto rows = context_.queryRows(allRowsQuery());
  if (!rows) return std::unexpected(rows.error());
  rowBytes_.reserve(static_cast<qsizetype>(rows->size()));
  for (const QVariantList& row : *rows) {
    const qint64 bytes = row.value(1).toLongLong();
    rowBytes_.insert(row.value(0).toLongLong(), bytes);
    totalBytes_ += bytes;
  }
  return {};
}

// Each row's old estimate is taken out of the total before the new one goes in: with a total of
// 300, a row going from 100 to 140 gives 340, and a deleted one gives 200. A new row has no old
// estimate, so take() yields 0. An error can leave the total half updated, which is why summary()
// then discards everything.
Expected<void> ClipboardStorageUsageTracker::readChanged() {
  for (const qint64 objectID : std::as_const(changed_)) {
    auto rows = context_.queryRows(oneRowQuery(), {QVariant::fromValue<qlonglong>(objectID)});
    if (!rows) return std::unexpected(rows.error());
    totalBytes_ -= rowBytes_.take(objectID);
    if (!rows->empty() && rows->front().value(0).toLongLong() != 0) {
      const qint64 bytes = rows->front().value(1).toLongLong();
      rowBytes_.insert(objectID, bytes);
      totalBytes_ += bytes;
    }
  }
  changed_.clear();
  return {};
}

Expected<ClipboardStorageSummary> ClipboardStorageUsageTracker::summary() {
  // Unsaved changes are on the connection only until a save or a rollback: measure them
  // without keeping anything.
  if (context_.hasChanges()) return ClipboardStorageSummarySQLCalculator::summary(context_);

  // Read before the rows: if another connection commits in between, the figures are filed under
  // the older version and the next measurement reads everything again.
  auto versions = storeVersions();
  if (!versions) {
    invalidate();
    return std::unexpected(versions.error());
  }
  if (!valid_ || *versions != versions_) {
    if (auto read = readAll(); !read) {
      invalidate();
      return std::unexpected(read.error());
    }
  } else if (auto read = readChanged(); !read) {
    invalidate();
    return std::unexpected(read.error());
  }
  versions_ = *versions;
  valid_ = true;
  return ClipboardStorageSummary{rowBytes_.size(), totalBytes_};
}

} // namespace olvu
