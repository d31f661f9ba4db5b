/*
 * Asks the app's settings afresh on each call and caches nothing.
 */
#include "features/history/quick_paste_history_guard.h"

#include "lifecycle/app_context.h"

namespace olvu {

bool quickPasteHistoryRequiresUnlock(AppContext& app) {
  return app.settings().quickPasteLockArmed();
}

} // namespace olvu
