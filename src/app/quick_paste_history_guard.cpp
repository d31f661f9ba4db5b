/*
 * Reads the history's lock requirement straight from the model's armed flag.
 */
#include "app/quick_paste_history_guard.h"

#include "app/app_model.h"

namespace olvu {

bool quickPasteHistoryRequiresUnlock(const AppModel& model) {
  return model.quickPasteLockArmed();
}

} // namespace olvu
