#pragma once

#include "app/app_model_features.h"
#include "app/clipboard_history_feature.h"

#include <memory>

namespace olvu {

class ApplicationIconCache;
class RecentAppCollections;
class RecordingBlacklist;

// The feature areas of the running app behind the model's seams. Each area is one object;
// the seams forward to it. Areas not built yet keep the base class's empty operations.
class OlvuFeatures final : public AppModelFeatures {
public:
  // `iconDirectory`: where application icons are cached (empty: the default folder).
  explicit OlvuFeatures(ClipboardHistoryFeature::Services history, const QString& iconDirectory = {});
  ~OlvuFeatures() override;

  ClipboardHistoryFeature& history() { return history_; }
  RecentAppCollections* recentApps() const { return recent_.get(); }
  RecordingBlacklist* blacklist() const { return blacklist_.get(); }

  void storeAttached(AppModel& model) override;
  void loadQuickPasteUsageOrder(AppModel&) override { history_.loadUsageOrder(); }
  void loadStoredRecentAppCollections(AppModel&, const AppSettings& row) override;
  void refreshBlacklistApps(AppModel&) override;
  void startCleanupScheduler(AppModel&) override { history_.startCleanupScheduler(); }
  bool consume(AppModel&, const ClipboardSnapshot& snapshot) override { return history_.consume(snapshot); }
  void recordRecentApp(AppModel&, const RunningApplication& application, const QDateTime& usedAt) override;
  void reconcileStackItems(AppModel&) override { history_.reconcileStackItems(); }
  void runAutoCleanupIfNeeded(AppModel&, bool force) override { history_.runAutoCleanupIfNeeded(force); }
  void requeuePendingIndexing(AppModel&) override { history_.requeuePendingIndexing(); }
  void enforceStorageLimit(AppModel&) override { history_.enforceStorageLimit(); }
  void reindexEligibleFileItems(AppModel&) override { history_.reindexEligibleFileItems(); }

private:
  std::unique_ptr<ApplicationIconCache> icons_;
  std::unique_ptr<RecordingBlacklist> blacklist_;
  std::unique_ptr<RecentAppCollections> recent_;
  ClipboardHistoryFeature history_;
};

} // namespace olvu
