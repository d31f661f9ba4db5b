#pragma once

namespace olvu {

class AppModel;
class SyncFeature;

// Wires sync to the app: texts in the interface language, the refresh of the lists after a
// mirroring import, the settings row that keeps the choice and the live switch of the store.
void installSyncFeature(AppModel& model, SyncFeature& sync);

} // namespace olvu
