#pragma once

namespace olvu {

class AppContext;

// While the QuickPaste lock is armed, every way into the history that is not the QuickPaste
// panel itself (the full-screen browser and stack hot keys, the status menu's history entry)
// shows the panel with its lock notice instead: the panel is the one place that unlocks.
bool quickPasteHistoryRequiresUnlock(AppContext& app);

} // namespace olvu
