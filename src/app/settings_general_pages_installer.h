#pragma once

namespace olvu {

class AppModel;
class SettingsPageRegistry;

// Registers the general, shortcuts and search pages over the model: every control reads the
// model and writes through its single-field setter or the shared settings save.
void registerSettingsGeneralPages(AppModel& model, SettingsPageRegistry& pages);

} // namespace olvu
