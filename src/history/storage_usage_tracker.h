#pragma once

#include "foundation/error.h"
#include "history/storage_summary.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

namespace olvu {

namespace persistence {
class ModelContext;
struct ChangeSet;
} // namespace persistence

// The storage summary of the live history (the figures of
// ClipboardStorageSummarySQLCalculator: live items and the sum of their row estimates)
// without reading the whole history each time. The first measurement reads every live row's
// estimate once; after that only the rows the context's own saves inserted, changed or
// deleted are read again. A commit by another connection to any store of the context makes
// the next measurement read everything again, and while the context holds unsaved changes
// the aggregate query answers (it sees them; the kept figures do not change). GUI thread,
// with the context it was made for.
class ClipboardStorageUsageTracker final : public QObject {
  Q_OBJECT
public:
  // More changed rows than this after a save: the next measurement reads everything.
  static constexpr qsizetype kMaxChangedRows = 2000;

  explicit ClipboardStorageUsageTracker(persistence::ModelContext& context,
                                        QObject* parent = nullptr);
  ~ClipboardStorageUsageTracker() override;

  Expected<ClipboardStorageSummary> summary();
  // Forgets the kept figures; the next measurement reads everything.
  void invalidate();
  // Reads every live row's estimate from the store file on a worker, so the first
  // measurement does not read the whole history on the GUI thread. The result is taken when
  // nothing else has been measured meanwhile and no other connection committed; rows this
  // context saved meanwhile are read again at the next measurement.
  void primeInBackground(const QString& storePath);
  // The app's own store-executor context saved these rows (inserted, changed or deleted) in
  // one commit (the other connection's commit seen since the last measurement): only they are
  // read again at the next measurement instead of everything. Call it when that save reports
  // back.
  void noteRowsSavedElsewhere(const QList<qint64>& objectIDs);
  // Whether figures are kept (the next measurement reads only changed rows).
  bool isMeasured() const { return valid_; }

private:
  void noteSaved(const persistence::ChangeSet& changes);
  void adoptPrimed(const Expected<QHash<qint64, qint64>>& rows);
  Expected<QList<qint64>> storeVersions();
  Expected<void> readAll();
  Expected<void> readChanged();

  persistence::ModelContext& context_;
  bool valid_ = false;
  QList<qint64> versions_;
  QHash<qint64, qint64> rowBytes_; // live row key -> estimate
  qint64 totalBytes_ = 0;
  QSet<qint64> changed_;
  bool priming_ = false;
  QList<qint64> primingVersions_;
  QSet<qint64> changedWhilePriming_;
};

} // namespace olvu
