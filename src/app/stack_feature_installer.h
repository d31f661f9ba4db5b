#pragma once

namespace olvu {

class AppModel;
class StackFeature;

// Wires the stack to the app around it: the history's list, the QuickPaste lock and panel, the
// paste gate, the screens, the thumbnails and the QuickPaste palette; and builds its panel
// again when the interface language changes.
void installStackFeature(AppModel& model, StackFeature& stack);

} // namespace olvu
