#pragma once

#include <QWidget>

#include <memory>

namespace olvu {

class AppModel;
class SettingsPageRegistry;

// The settings window's content over the model: the root view with its sidebar and header,
// following the model's navigation requests and interface language, with the pages that
// exist registered (a page not built yet shows its header over an empty page).
std::unique_ptr<QWidget> makeSettingsRootView(AppModel& model);
// Registers the settings pages that exist.
void registerSettingsPages(AppModel& model, SettingsPageRegistry& pages);
// Once: a closing dropdown list brings the settings window back like a closing picker.
void installSettingsControlKit(AppModel& model);

} // namespace olvu
