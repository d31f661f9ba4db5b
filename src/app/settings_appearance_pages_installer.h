#pragma once

namespace olvu {

class AppModel;
class SettingsPageRegistry;

// Registers the appearance and laboratory pages over the model.
void registerSettingsAppearancePages(AppModel& model, SettingsPageRegistry& pages);

} // namespace olvu
