#pragma once

class QWidget;

namespace olvu {

class AppModel;
class SettingsPageRegistry;

// Registers the data and sync, privacy, authorization, about and desktop-pet pages over the
// model.
void registerSettingsDataPages(AppModel& model, SettingsPageRegistry& pages);

// The startup rows the general page shows (launch at login, the lock after a restart).
QWidget* makeSettingsStartupSection(AppModel& model);

} // namespace olvu
