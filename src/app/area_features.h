#pragma once

#include "backup/clipboard_backup_feature.h"
#include "features/notebook/notebook_feature.h"
#include "features/stack/stack_feature.h"

#include <QList>

namespace olvu {

struct AppModelEnvironment;

// The feature areas the model makes from its own environment, one object each, driven after
// the environment's features. Callers reach them by type (`model.feature<NotebookFeature>()`).
struct AreaFeatures {
  explicit AreaFeatures(const AppModelEnvironment& environment);

  NotebookFeature notebook;
  StackFeature stack;
  ClipboardBackupFeature backup;

  // In phase order.
  QList<Feature*> all() { return {&notebook, &stack, &backup}; }
};

} // namespace olvu
