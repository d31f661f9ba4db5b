/*
 * Assembles the settings root view: it installs the dropdown's focus hook, points the environment
 * at the model's published navigation request and language, fills the page registry and moves the
 * environment into the view.
 */
#include "app/settings_root_installer.h"

#include "app/app_model.h"
#include "app/settings_appearance_pages_installer.h"
#include "app/settings_data_pages_installer.h"
#include "app/settings_general_pages_installer.h"
#include "settings/shell/settings_dropdown.h"
#include "settings/shell/settings_root_view.h"

#include <QPointer>

namespace olvu {

void registerSettingsPages(AppModel& model, SettingsPageRegistry& pages) {
  // The pages are built on the settings kit; each registers its maker here.
  registerSettingsGeneralPages(model, pages);
  registerSettingsAppearancePages(model, pages);
  registerSettingsDataPages(model, pages);
}

void installSettingsControlKit(AppModel& model) {
  QPointer<AppModel> weakModel(&model);
  // The restorer only emits a request on the model's events; bringing the window back is left to
  // whoever listens.
  SettingsDropdown::setSettingsFocusRestorer([weakModel] {
    if (weakModel)
      Q_EMIT weakModel->events().settingsWindowRevealRequested(
          SettingsWindowFocusRecoveryTrigger::ModalInteraction);
  });
}

std::unique_ptr<QWidget> makeSettingsRootView(AppModel& model) {
  installSettingsControlKit(model);
  SettingsRootEnvironment env;
  env.pendingDestination = &model.pendingSettingsNavigationDestinationRawValue;
  env.languageChanged = &model.interfaceLanguagePreference;
  QPointer<AppModel> weakModel(&model);
  // Without a model the key itself is returned, so a label still has text.
  env.localize = [weakModel](const QString& key) {
    return weakModel ? weakModel->localizedString(key) : key;
  };
  // Registration has to come before the move below, which hands env and its pages to the view.
  registerSettingsPages(model, env.pages);
  return std::make_unique<SettingsRootView>(std::move(env));
}

} // namespace olvu
