/*
 * Decides when a scan of the installed applications runs and hands its result to the owner. Both
 * entry points end in refresh(), which starts scan_ and returns; the rest happens in the callback,
 * which publishes the records, stamps the time and emits finished(). The state is shared without a
 * lock, so calls and the callback belong on one thread.
 */
#include "search/installed_applications_refresh.h"

#include "foundation/text/folding.h"
#include "foundation/text/trimming.h"

#include <QPointer>

namespace olvu {

InstalledApplicationsRefresh::InstalledApplicationsRefresh(Clock& clock, Scan scan, Publish publish,
                                                           QObject* parent)
    : QObject(parent), clock_(clock), scan_(std::move(scan)), publish_(std::move(publish)) {}

void InstalledApplicationsRefresh::refresh(bool force) {
  if (loading_ || !scan_) return;
  // At 3599 seconds since the last scan an unforced call returns, at 3600 it scans; an empty list
  // skips the wait.
  if (!force && lastRefreshAt_ && !listEmpty_ &&
      lastRefreshAt_->secsTo(clock_.now()) < kThrottleSeconds)
    return;
  // Stays set until scan_ calls back, so a scan that never calls back blocks every later refresh,
  // forced ones included.
  loading_ = true;
  // The QPointer turns null when this object is destroyed during the scan, and the late result is
  // then dropped.
  scan_([self = QPointer(this)](QList<InstalledApplicationRecord> records) {
    if (!self) return;
    self->listEmpty_ = records.isEmpty();
    if (self->publish_) self->publish_(records);
    self->lastRefreshAt_ = self->clock_.now();
    ++self->tick_;
    // Cleared before the signal, so a slot of finished() can start the next refresh.
    self->loading_ = false;
    Q_EMIT self->finished();
  });
}

void InstalledApplicationsRefresh::forgetLastRefresh() {
  lastRefreshAt_.reset();
  listEmpty_ = true;
}

void InstalledApplicationsRefresh::refreshForEmptyInlineSearch(
    const QString& query, const std::function<bool(const QString& trimmed)>& currentResultsEmpty) {
  const QString trimmed = text::trimmedWhitespaceAndNewlines(query);
  if (trimmed.isEmpty()) return;
  if (currentResultsEmpty && !currentResultsEmpty(trimmed)) return;
  // Checked before the key is stored, so a query typed during a scan does not use up its 30
  // seconds.
  if (loading_) return;
  const QString key =
      text::folded(trimmed,
                   text::FoldOption::CaseInsensitive | text::FoldOption::DiacriticInsensitive,
                   text::currentFoldLocale())
          .toLower();
  const QDateTime now = clock_.now();
  // Only the latest key is kept: searching a, b, then a again within 30 seconds passes this guard
  // each time.
  if (lastInlineAt_ && key == lastInlineKey_ && lastInlineAt_->secsTo(now) < kInlineGuardSeconds)
    return;
  lastInlineKey_ = key;
  lastInlineAt_ = now;
  refresh(true);
}

} // namespace olvu
