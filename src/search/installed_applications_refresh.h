#pragma once

#include "foundation/clock.h"
#include "search/application_browser_records.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace olvu {

// When the installed applications are scanned again: at most one scan at a time, at most
// once an hour unless forced or the list is empty, and a forced scan when an inline search
// finds nothing (once per query, folded, every 30 s). GUI thread.
class InstalledApplicationsRefresh final : public QObject {
  Q_OBJECT
public:
  static constexpr qint64 kThrottleSeconds = 3600;
  static constexpr qint64 kInlineGuardSeconds = 30;

  // Runs a scan off the GUI thread and calls `done` on it with the result.
  using Scan = std::function<void(std::function<void(QList<InstalledApplicationRecord>)> done)>;
  // The new list (assigned by the owner), after which `finished` is emitted.
  using Publish = std::function<void(const QList<InstalledApplicationRecord>&)>;

  InstalledApplicationsRefresh(Clock& clock, Scan scan, Publish publish, QObject* parent = nullptr);

  bool isLoading() const { return loading_; }
  std::optional<QDateTime> lastRefreshAt() const { return lastRefreshAt_; }
  // Raised after every finished scan, so views read the rows again.
  int refreshTick() const { return tick_; }

  void refresh(bool force);
  // The owner emptied the list: the next refresh scans whatever the time.
  void forgetLastRefresh();
  // `currentResultsEmpty`: whether the inline search finds nothing for the trimmed query.
  void refreshForEmptyInlineSearch(
      const QString& query, const std::function<bool(const QString& trimmed)>& currentResultsEmpty);

Q_SIGNALS:
  void finished();

private:
  Clock& clock_;
  Scan scan_;
  Publish publish_;
  bool loading_ = false;
  bool listEmpty_ = true;
  int tick_ = 0;
  std::optional<QDateTime> lastRefreshAt_;
  QString lastInlineKey_;
  std::optional<QDateTime> lastInlineAt_;
};

} // namespace olvu
