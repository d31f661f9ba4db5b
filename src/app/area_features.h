#pragma once

#include "app/application_reset.h"
#include "backup/clipboard_backup_feature.h"
#include "features/notebook/notebook_feature.h"
#include "features/pinned/pinned_windows_feature.h"
#include "features/stack/stack_feature.h"
#include "features/sync/sync_feature.h"
#include "features/updates/updates_feature.h"
#include "lock/lock_feature.h"

#include <QList>

namespace olvu {

class AppModel;
struct AppModelEnvironment;

// The feature areas the model makes from its own environment, one object each, driven after
// the environment's features. Callers reach them by type (`model.feature<NotebookFeature>()`).
struct AreaFeatures {
  // `model`: the app the reset clears.
  AreaFeatures(AppModel& model, const AppModelEnvironment& environment);

  NotebookFeature notebook;
  StackFeature stack;
  ClipboardBackupFeature backup;
  SyncFeature sync;
  LockFeature lock;
  PinnedWindowsFeature pinned;
  UpdatesFeature updates;
  ApplicationReset reset;

  // In phase order.
  QList<Feature*> all() {
    return {&notebook, &stack, &backup, &sync, &lock, &pinned, &updates, &reset};
  }
};

} // namespace olvu
