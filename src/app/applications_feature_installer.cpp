/*
 * Fills one Services value from the model and its environment, then moves it into the applications
 * feature in a single call. The lambdas hold the model by reference and reach its panel, settings
 * row and language only when called, so the model must outlive their use.
 */
#include "app/applications_feature_installer.h"

#include "app/app_model.h"
#include "app/app_model_environment.h"
#include "app/file_dialog_desktop_file_chooser.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/settings_row_writer.h"
#include "features/applications/applications_feature.h"
#include "platform/linux/freedesktop_file_manager.h"
#include "platform/linux/qt_process_launcher.h"
#include "platform/linux/x11_window_icon.h"
#include "search/application_icon_lookup.h"

namespace olvu {

void installApplicationsFeature(AppModel& model, ApplicationsFeature& applications) {
  ApplicationsFeature::Services services;
  services.windowIcon = [](quint32 window) {
    return readX11WindowIcon(window, ApplicationIconLookup::kIconSize);
  };
  services.changeSettingsRow = [&model](std::function<void(AppSettings&)> change) {
    model.settingsRow().changeSettingsRow(std::move(change));
  };
  services.storeWriteGate = &model.storeWriteGate();
  // Read once, here: a window system or pointer monitor put into the environment later would not
  // reach the feature.
  services.panelWindows = model.environment().panelWindowSystem;
  services.pointerMonitor = model.environment().globalPointerMonitor;
  services.focusRecentAppsDrawer = [&model] { model.quickPastePanel().focusRecentAppsDrawer(); };
  services.hideQuickPastePanel = [&model] {
    model.quickPastePanel().hidePanel(QStringLiteral("launch-application"));
  };
  // Each call makes a new chooser, while the launcher and file manager below are single shared
  // instances.
  services.desktopFileChooser = [] { return std::make_unique<FileDialogDesktopFileChooser>(); };
  services.processes = std::make_shared<QtProcessLauncher>();
  services.files = std::make_shared<FreedesktopFileManager>();
  services.resultDialogs.dialogs = [&model]() -> ModalDialogs& {
    return model.quickPastePanel().modalDialogs();
  };
  services.resultDialogs.interfaceLanguage = [&model] {
    return model.interfaceLanguagePreference();
  };
  applications.setServices(std::move(services));
}

} // namespace olvu
