#pragma once

#include "app/app_model_features.h"
#include "app/clipboard_history_feature.h"

namespace olvu {

// The feature areas of the running app behind the model's seams. Each area is one object;
// the seams forward to it. Areas not built yet keep the base class's empty operations.
class OlvuFeatures final : public AppModelFeatures {
public:
  explicit OlvuFeatures(ClipboardHistoryFeature::Services history);

  ClipboardHistoryFeature& history() { return history_; }

  void storeAttached(AppModel& model) override;
  void loadQuickPasteUsageOrder(AppModel&) override { history_.loadUsageOrder(); }
  void startCleanupScheduler(AppModel&) override { history_.startCleanupScheduler(); }
  bool consume(AppModel&, const ClipboardSnapshot& snapshot) override { return history_.consume(snapshot); }
  void reconcileStackItems(AppModel&) override { history_.reconcileStackItems(); }
  void runAutoCleanupIfNeeded(AppModel&, bool force) override { history_.runAutoCleanupIfNeeded(force); }
  void requeuePendingIndexing(AppModel&) override { history_.requeuePendingIndexing(); }
  void enforceStorageLimit(AppModel&) override { history_.enforceStorageLimit(); }
  void reindexEligibleFileItems(AppModel&) override { history_.reindexEligibleFileItems(); }

private:
  ClipboardHistoryFeature history_;
};

} // namespace olvu
