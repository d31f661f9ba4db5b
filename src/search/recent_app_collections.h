#pragma once

#include "foundation/clock.h"
#include "model/app_settings.h"
#include "model/recent_app_record.h"
#include "platform/workspace.h"
#include "search/recent_app_rules.h"

#include "store/store_write_gate.h"
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace olvu {

class ApplicationIconCache;

namespace persistence {
class ModelContext;
}

// The recent and hidden application lists and the recording of uses and
// launches into them: the app model owns one and forwards `recentApps`,
// `hiddenRecentApps`, `load`, `record`
// and the rest to it. Both lists live in the settings row (`recentAppsData`,
// `hiddenRecentAppsData`); every change except a load writes both back: through the settings
// row writer when one is set (off the GUI thread), else on the main context. GUI thread only.
class RecentAppCollections final : public QObject {
  Q_OBJECT
public:
  // `ownBundleId`: Olvu's own id ("com.brinmoor.olvu"), never recorded; empty: none.
  // `icons`: where activations cache the application's icon; may be null (no icons).
  RecentAppCollections(persistence::ModelContext& context, Workspace& workspace, Clock& clock,
                       QString ownBundleId, ApplicationIconCache* icons = nullptr,
                       QObject* parent = nullptr);

  // Newest first; at most kMaxRecentAppsCount.
  const QList<RecentAppRecord>& recentApps() const { return recentApps_; }
  // Newest first; no limit. Uses of these applications are not recorded.
  const QList<RecentAppRecord>& hiddenRecentApps() const { return hiddenRecentApps_; }

  // --- the two lists ------------------------------------------------------------------------
  // Replaces both lists with the row's; writes nothing back.
  void load(const AppSettings& row);
  // Writes both lists into the settings row and saves the context (false: the save failed
  // and was rolled back; the lists keep their contents). Handed to the settings row writer,
  // the save counts as done.
  bool save();
  // The sanitising rule with this object's clock and own id.
  QList<RecentAppRecord> sanitizeStoredAppRecords(const QList<RecentAppRecord>& records,
                                                  std::optional<qsizetype> limit) const;
  // The record of this id, from the recent list first, then the hidden one (exact match).
  std::optional<RecentAppRecord> storedRecentAppRecord(const QString& bundleId) const;
  // True exactly when the hidden list holds this id (exact match).
  bool isRecentAppTrackingDisabled(const QString& bundleId) const;
  // Hides applications (recent ones, else running ones) or restores hidden ones, then saves
  // both lists; nothing changes or is saved when no given id is found.
  void moveRecentApps(const QStringList& bundleIds, bool toHidden);
  // The running applications that count as user applications, in the workspace's order.
  QList<RunningApplication> regularExternalRunningApplications() const;
  // For the store's clean-up of uninstalled applications: removes the records `isGone`
  // picks from both lists; saves both lists when anything was removed. Returns the count.
  qsizetype removeRecords(const std::function<bool(const RecentAppRecord&)>& isGone);

  // --- uses and launches -------------------------------------------------------------------
  // One activation of a running application (the frontmost-application tracking calls it
  // with the current date). Skips applications without id and Olvu; caches the icon even
  // for hidden applications; merges a use unless tracking is disabled.
  void record(const RunningApplication& application, const QDateTime& usedAt);
  // The record update that starts every launch:
  // unless tracking is disabled, merges a launch (no count added) with the path and name.
  void recordApplicationLaunch(const QString& bundleId, const QString& appPath,
                               const QString& displayName);
  // Merges one record into the recent list and saves.
  void upsert(const RecentAppRecord& record, qint64 usageIncrement);
  // Runs the saves (or keeps them for after an exclusive store job, the lists showing the
  // change meanwhile); unset: written now on the context.
  void setStoreWriteRunner(StoreWriteRunner runner) { runWrite_ = std::move(runner); }
  // Hands a change of the settings row to the store's executor, where the rows are written in
  // the order asked for; set, saves go there and the GUI thread does not wait for them.
  using RowChangeWriter = std::function<void(std::function<void(AppSettings&)> change)>;
  void setSettingsRowWriter(RowChangeWriter writer) { writeRow_ = std::move(writer); }

Q_SIGNALS:
  void recentAppsChanged();
  void hiddenRecentAppsChanged();

private:
  void assign(QList<RecentAppRecord> recent, QList<RecentAppRecord> hidden);

  persistence::ModelContext& context_;
  Workspace& workspace_;
  Clock& clock_;
  QString ownBundleId_;
  ApplicationIconCache* icons_;
  StoreWriteRunner runWrite_;
  RowChangeWriter writeRow_;
  QList<RecentAppRecord> recentApps_;
  QList<RecentAppRecord> hiddenRecentApps_;
};

} // namespace olvu
