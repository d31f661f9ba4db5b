#pragma once

namespace olvu {

class AppModel;
class LockFeature;

// Builds the QuickPaste lock over the model's armed flag, reaching the panel, its drawer and
// the pet through the model's window seams, the toast, the texts and the settings row.
void installLockFeature(AppModel& model, LockFeature& lock);

} // namespace olvu
