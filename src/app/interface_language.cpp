// The interface language of the running app: its lookups and its switch.
#include "app/app_model.h"

#include "app/area_features.h"
#include "app/launch_at_login_controller.h"
#include "foundation/app_localization.h"

#include <QApplication>
#include <QWidget>

namespace olvu {

QString AppModel::localizedString(const QString& key) const {
  return AppLocalization::string(key, interfaceLanguagePreference());
}

void AppModel::setScreenshotTranslationTargetLanguage(AppInterfaceLanguage language) {
  if (language == AppInterfaceLanguage::FollowSystem) return;
  if (language == screenshotTranslationTargetLanguage()) return;
  AppLocalization::saveScreenshotTranslationTargetLanguage(language, *env_.defaults);
  screenshotTranslationTargetLanguage.set(language);
}

void AppModel::setInterfaceLanguagePreference(AppInterfaceLanguage language) {
  if (language == interfaceLanguagePreference()) return;
  // Stored first: code without the model looks texts up in the stored language, and must
  // agree with the observers that run on the publication below.
  AppLocalization::saveInterfaceLanguagePreference(language, *env_.defaults);
  interfaceLanguagePreference.set(language);
  quickPaste_.fileNotFoundErrorMessage.set(
      AppLocalization::string(QStringLiteral("文件不存在，无法粘贴"), language));
  launchAtLoginController_->refreshStatus();
  // Open windows titled from the tables (the notebook, file search, the update check) take
  // the new language at once; the panels are rebuilt below.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    const QVariant source = window->property(AppLocalization::kWindowTitleSourceProperty);
    if (source.isValid())
      window->setWindowTitle(AppLocalization::string(source.toString(), language));
  }
  // The sync line is a text too; a switch in progress or a failure keeps what it says.
  SyncFeature& sync = areas_->sync;
  if (!sync.state().isSwitchingSyncProvider() && !sync.state().statusIsError())
    sync.refreshSyncPresentation();
  reloadLocalizedPanels();
}

void AppModel::reloadLocalizedPanels() {
  Q_EMIT localizedPanelsReloadRequested();
}

} // namespace olvu
