/*
 * Keeps the lists of recent and hidden applications in memory and writes them to the settings row.
 * Changes work on copies of both lists, which assign() installs and announces before save() stores
 * them; load() installs without saving. An application in the hidden list is not tracked: record()
 * and recordApplicationLaunch() return before touching the recent list. RecentAppRules does the
 * decoding, merging and sanitizing, while this class decides the order and the moves between the
 * lists.
 */
#include "search/recent_app_collections.h"

#include "foundation/persistence/model_context.h"
#include "search/application_icon_cache.h"
#include "settings/settings_access.h"

#include <QSet>

namespace olvu {

using RecentAppRules::kMaxRecentAppsCount;

RecentAppCollections::RecentAppCollections(persistence::ModelContext& context, Workspace& workspace,
                                           Clock& clock, QString ownBundleId,
                                           ApplicationIconCache* icons, QObject* parent)
    : QObject(parent), context_(context), workspace_(workspace), clock_(clock),
      ownBundleId_(std::move(ownBundleId)), icons_(icons) {}

// Both lists are in place before either signal goes out, so a slot that reads the two never sees a
// new one beside an old one. The comparisons must come before the moves, which empty the
// arguments. A list that did not change raises no signal.
void RecentAppCollections::assign(QList<RecentAppRecord> recent, QList<RecentAppRecord> hidden) {
  const bool recentChanged = recent != recentApps_;
  const bool hiddenChanged = hidden != hiddenRecentApps_;
  recentApps_ = std::move(recent);
  hiddenRecentApps_ = std::move(hidden);
  if (recentChanged) Q_EMIT recentAppsChanged();
  if (hiddenChanged) Q_EMIT hiddenRecentAppsChanged();
}

void RecentAppCollections::load(const AppSettings& row) {
  auto stored = RecentAppRules::decodeStoredCollections(
      row.recentAppsData, row.hiddenRecentAppsData, clock_.now(), ownBundleId_);
  assign(std::move(stored.recentApps), std::move(stored.hiddenRecentApps));
}

// Takes one of three routes: writeRow_ if set, else runWrite_ if set, else a direct write to
// context_. With writeRow_ the result is true as soon as the change is handed over, whatever
// becomes of it later.
bool RecentAppCollections::save() {
  // The lists as they are now: a kept or queued save must not write what changed after it;
  // saves land in order, so the newest lists are the ones stored last.
  if (writeRow_) {
    writeRow_([recent = recentApps_, hidden = hiddenRecentApps_](AppSettings& row) {
      RecentAppRules::encodeStoredCollections(recent, hidden, row);
    });
    return true;
  }
  // Uses the context it is handed, not context_, because runWrite_ decides where the write runs.
  // The row is fetched inside the write, so its other settings are those stored at that moment.
  StoreWrite write = [recent = recentApps_,
                      hidden = hiddenRecentApps_](persistence::ModelContext& context) {
    persistence::Stored<AppSettings> row = SettingsAccess::fetchSettings(context);
    RecentAppRules::encodeStoredCollections(recent, hidden, row.object);
    context.update(row);
    return SettingsAccess::saveContext(context);
  };
  if (!runWrite_) return write(context_);
  // No value from runWrite_ counts as success; only an explicit false reports a failure.
  return runWrite_(std::move(write)).value_or(true);
}

QList<RecentAppRecord>
RecentAppCollections::sanitizeStoredAppRecords(const QList<RecentAppRecord>& records,
                                               std::optional<qsizetype> limit) const {
  return RecentAppRules::sanitizeStoredAppRecords(records, limit, clock_.now(), ownBundleId_);
}

std::optional<RecentAppRecord>
RecentAppCollections::storedRecentAppRecord(const QString& bundleId) const {
  // The recent list is searched first, so its record wins if an id is in both lists.
  for (const QList<RecentAppRecord>* list : {&recentApps_, &hiddenRecentApps_}) {
    for (const RecentAppRecord& record : *list) {
      if (record.bundleId == bundleId) return record;
    }
  }
  return std::nullopt;
}

bool RecentAppCollections::isRecentAppTrackingDisabled(const QString& bundleId) const {
  return std::any_of(hiddenRecentApps_.begin(), hiddenRecentApps_.end(),
                     [&](const RecentAppRecord& record) { return record.bundleId == bundleId; });
}

QList<RunningApplication> RecentAppCollections::regularExternalRunningApplications() const {
  QList<RunningApplication> result;
  for (const RunningApplication& application : workspace_.runningApplications()) {
    if (RecentAppRules::isRegularExternalApplication(application, ownBundleId_)) {
      result.append(application);
    }
  }
  return result;
}

// Moves applications between the lists, then installs and saves both at once. Ids that lead to no
// record are skipped, and if none leads to one, nothing is changed, signalled or saved.
void RecentAppCollections::moveRecentApps(const QStringList& bundleIds, bool toHidden) {
  QStringList ids;
  for (const QString& id : bundleIds) {
    // Drops empty and repeated ids but keeps the caller's order, which decides the order of the
    // prepends when hiding; the set made from them serves only for lookups.
    if (!id.isEmpty() && !ids.contains(id)) ids.append(id);
  }
  if (ids.isEmpty()) return;
  const QSet<QString> idSet(ids.begin(), ids.end());
  const auto inSet = [&](const RecentAppRecord& record) { return idSet.contains(record.bundleId); };

  QList<RecentAppRecord> recent = recentApps_;
  QList<RecentAppRecord> hidden = hiddenRecentApps_;
  if (toHidden) {
    QList<RecentAppRecord> found;
    QList<RunningApplication> running;
    bool runningRead = false;
    for (const QString& id : ids) {
      const auto inRecent = std::find_if(
          recent.begin(), recent.end(), [&](const RecentAppRecord& r) { return r.bundleId == id; });
      if (inRecent != recent.end()) {
        found.append(*inRecent);
        continue;
      }
      // The running applications are read at most once per call, and only when an id is missing
      // from the recent list.
      if (!runningRead) {
        running = regularExternalRunningApplications();
        runningRead = true;
      }
      // An application that is running but not in the recent list can be hidden too: a record is
      // made for it with the current time. The first running instance with the id decides, even if
      // it yields no record.
      for (const RunningApplication& application : running) {
        if (application.bundleId() != id) continue;
        const QDateTime now = clock_.now();
        if (auto record = RecentAppRules::recentAppRecord(
                application, now, now, storedRecentAppRecord(id), ownBundleId_)) {
          found.append(*record);
        }
        break;
      }
    }
    if (found.isEmpty()) return;
    recent.removeIf(inSet);
    // Each record goes to the front, so the last one ends up first: hiding A then B with C already
    // hidden gives B, A, C before sanitizing. Removing the old record first keeps each id from
    // appearing twice.
    for (const RecentAppRecord& record : found) {
      hidden.removeIf([&](const RecentAppRecord& r) { return r.bundleId == record.bundleId; });
      hidden.prepend(record);
    }
    // The hidden list is sanitized without a limit, since dropping a record from it would turn
    // tracking back on for that application; the recent list is held to kMaxRecentAppsCount.
    hidden = sanitizeStoredAppRecords(hidden, std::nullopt);
    recent = sanitizeStoredAppRecords(recent, kMaxRecentAppsCount);
  } else {
    QList<RecentAppRecord> restored;
    // Follows the order of the hidden list, not of the ids. Restoring A and C from A, B, C puts C
    // first and A second in the recent list before sanitizing.
    for (const RecentAppRecord& record : hidden) {
      if (inSet(record)) restored.append(record);
    }
    if (restored.isEmpty()) return;
    hidden.removeIf(inSet);
    for (const RecentAppRecord& record : restored) {
      recent.removeIf([&](const RecentAppRecord& r) { return r.bundleId == record.bundleId; });
      recent.prepend(record);
    }
    recent = sanitizeStoredAppRecords(recent, kMaxRecentAppsCount);
    hidden = sanitizeStoredAppRecords(hidden, std::nullopt);
  }
  assign(std::move(recent), std::move(hidden));
  save();
}

qsizetype
RecentAppCollections::removeRecords(const std::function<bool(const RecentAppRecord&)>& isGone) {
  QList<RecentAppRecord> recent = recentApps_;
  QList<RecentAppRecord> hidden = hiddenRecentApps_;
  // The predicate runs over both lists, and an id present in both counts twice in the result.
  const qsizetype removed = recent.removeIf(isGone) + hidden.removeIf(isGone);
  if (removed == 0) return 0;
  assign(std::move(recent), std::move(hidden));
  save();
  return removed;
}

void RecentAppCollections::record(const RunningApplication& application, const QDateTime& usedAt) {
  if (!RecentAppRules::isRegularExternalApplication(application, ownBundleId_)) return;
  const QString& bundleId = application.bundleId();
  // Comes before the tracking check, so icons are also requested for hidden applications.
  if (icons_) icons_->cacheApplicationIconIfNeeded(bundleId, application.identity.iconName);
  if (isRecentAppTrackingDisabled(bundleId)) return;
  const RecentAppRecord incoming = RecentAppRules::incomingUseRecord(
      application, usedAt, clock_.now(), storedRecentAppRecord(bundleId));
  // A use adds 1 to the usage count, while a launch passes 0 and so refreshes the record without
  // counting as a use.
  upsert(incoming, 1);
}

void RecentAppCollections::recordApplicationLaunch(const QString& bundleId, const QString& appPath,
                                                   const QString& displayName) {
  if (bundleId.isEmpty() || isRecentAppTrackingDisabled(bundleId)) return;
  const RecentAppRecord incoming = RecentAppRules::incomingLaunchRecord(
      bundleId, displayName, appPath, clock_.now(), storedRecentAppRecord(bundleId));
  upsert(incoming, 0);
}

// Merges the new record with the stored one and puts the result at the front in place of the old.
// The merge must read the stored record before assign() replaces the list. The hidden list is
// passed back unchanged, so only recentAppsChanged() can be emitted.
void RecentAppCollections::upsert(const RecentAppRecord& record, qint64 usageIncrement) {
  const RecentAppRecord merged = RecentAppRules::mergedRecentAppRecord(
      record, storedRecentAppRecord(record.bundleId), usageIncrement, clock_.now());
  QList<RecentAppRecord> recent = recentApps_;
  recent.removeIf([&](const RecentAppRecord& r) { return r.bundleId == merged.bundleId; });
  recent.prepend(merged);
  assign(sanitizeStoredAppRecords(recent, kMaxRecentAppsCount), hiddenRecentApps_);
  save();
}

} // namespace olvu
