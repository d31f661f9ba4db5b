#include "app/interface_language.h"

#include "app/app_model.h"

#include "app/launch_at_login_controller.h"
#include "features/sync/sync_feature.h"
#include "foundation/app_localization.h"

#include <QApplication>
#include <QWidget>

namespace olvu {

QString AppModel::localizedString(const QString& key) const {
  return AppLocalization::string(key, interfaceLanguagePreference());
}

void InterfaceLanguage::setScreenshotTranslationTarget(AppInterfaceLanguage language) {
  if (language == AppInterfaceLanguage::FollowSystem) return;
  if (language == model_.screenshotTranslationTargetLanguage()) return;
  AppLocalization::saveScreenshotTranslationTargetLanguage(language, model_.defaults());
  model_.screenshotTranslationTargetLanguage.set(language);
}

void InterfaceLanguage::setPreference(AppInterfaceLanguage language) {
  AppModel& m = model_;
  if (language == m.interfaceLanguagePreference()) return;
  // Stored first: code without the model looks texts up in the stored language, and must
  // agree with the observers that run on the publication below.
  AppLocalization::saveInterfaceLanguagePreference(language, m.defaults());
  m.interfaceLanguagePreference.set(language);
  m.quickPaste().fileNotFoundErrorMessage.set(
      AppLocalization::string(QStringLiteral("文件不存在，无法粘贴"), language));
  m.launchAtLoginController().refreshStatus();
  // Open windows titled from the tables (the notebook, file search, the update check) take
  // the new language at once; the panels are rebuilt below.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    const QVariant source = window->property(AppLocalization::kWindowTitleSourceProperty);
    if (source.isValid())
      window->setWindowTitle(AppLocalization::string(source.toString(), language));
  }
  // The sync line is a text too; a switch in progress or a failure keeps what it says.
  SyncFeature* sync = m.feature<SyncFeature>();
  if (sync && !sync->state().isSwitchingSyncProvider() && !sync->state().statusIsError())
    sync->refreshSyncPresentation();
  reloadPanels();
}

void InterfaceLanguage::reloadPanels() {
  Q_EMIT model_.events().localizedPanelsReloadRequested();
}

} // namespace olvu
