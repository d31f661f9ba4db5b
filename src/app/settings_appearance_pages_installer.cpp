/*
 * Registers the Appearance and Laboratory settings pages and connects their controls to the model.
 * Each page is built on demand from an environment, a set of getters, setters and change signals
 * made from the model. Edits leave through the settings row, the appearance object or the panel's
 * flow state, while the getters read the model's current values. The closures that capture the
 * model hold it weakly, so a page that outlasts it gets a fallback value or has no effect.
 */
#include "app/settings_appearance_pages_installer.h"

#include "app/app_model.h"
#include "app/paste_automation.h"
#include "app/session_permissions.h"
#include "app/settings_model_binding.h"
#include "app/settings_preview_clearance.h"
#include "app/settings_row_writer.h"
#include "platform/permission_service.h"
#include "quickpaste/data/quick_paste_appearance_palette.h"
#include "quickpaste/data/quick_paste_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/feature/quick_paste_appearance_colors.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/feature/quick_paste_palette_observer.h"
#include "settings/pages/settings_appearance_view.h"
#include "settings/pages/settings_laboratory_view.h"
#include "settings/settings_save.h"
#include "settings/shell/settings_page_registry.h"
#include "ui/desktop_color_scheme.h"

#include <QPointer>

namespace olvu {
namespace {

// The hand-set colours and the opacities of either scheme.
void fillColorBindings(SettingsAppearanceEnvironment& env, QPointer<AppModel> weak) {
  // Takes the whole palette of the scheme asked for, not of the one on screen, and picks one
  // colour from it, so either scheme can be edited at any time.
  env.colorHex = [weak](QuickPasteManualColorControl control, bool dark) {
    if (!weak) return QString();
    const QuickPasteAppearancePalette p =
        weak->appearance().palette(dark ? ColorScheme::Dark : ColorScheme::Light);
    // There is no default label, so a compiler can warn when a new control has no case here. The
    // return below covers a value outside the enum.
    switch (control) {
    case QuickPasteManualColorControl::PanelBackground:
      return p.panelTintHex;
    case QuickPasteManualColorControl::SearchForeground:
      return p.searchForegroundHex;
    case QuickPasteManualColorControl::CardTopBar:
      return p.cardTopBarHex;
    case QuickPasteManualColorControl::CardSelectedTopBar:
      return p.cardSelectedTopBarHex;
    case QuickPasteManualColorControl::CategoryActive:
      return p.categoryActiveHex;
    case QuickPasteManualColorControl::CategoryForeground:
      return p.categoryForegroundHex;
    case QuickPasteManualColorControl::CategorySelectedForeground:
      return p.categorySelectedForegroundHex;
    }
    return QString();
  };
  // False when the model is gone; otherwise the answer is that of setManualColor().
  env.setColorHex = [weak](QuickPasteManualColorControl control, bool dark, const QString& hex) {
    return weak && weak->appearance().setManualColor(
                       control, dark ? ColorScheme::Dark : ColorScheme::Light, hex);
  };
  // The light scheme uses the setting without a scheme in its name. The return type is written out
  // so that the fallback 1 and the setting come back as one type.
  env.panelOpacity = [weak](bool dark) -> qint64 {
    if (!weak) return 1;
    return dark ? weak->quickPasteDarkPanelOpacity() : weak->panelOpacity();
  };
  env.setPanelOpacity = [weak](bool dark, qint64 value) {
    if (!weak) return;
    // Starts from an empty edit and sets a single field. The conditional picks the field itself,
    // which needs both to have the same type: dark with 80 sets quickPasteDarkPanelOpacity to 80
    // and leaves panelOpacity untouched.
    SettingsSaveEdit edit;
    (dark ? edit.quickPasteDarkPanelOpacity : edit.panelOpacity) = value;
    weak->settingsRow().saveSettings(edit);
  };
  // The tint has its own pair of settings, apart from the panel's opacity, chosen by scheme in the
  // same way.
  env.tintOpacity = [weak](bool dark) -> qint64 {
    if (!weak) return 1;
    return dark ? weak->quickPasteDarkPanelTintOpacity() : weak->quickPastePanelTintOpacity();
  };
  env.setTintOpacity = [weak](bool dark, qint64 value) {
    if (!weak) return;
    SettingsSaveEdit edit;
    (dark ? edit.quickPasteDarkPanelTintOpacity : edit.quickPastePanelTintOpacity) = value;
    weak->settingsRow().saveSettings(edit);
  };
}

// The panel shown beside the settings window while its looks are edited.
void fillPreviewBindings(SettingsAppearanceEnvironment& env, QPointer<AppModel> weak) {
  // The flow runs first and the controller is looked up after it, since showing the panel may be
  // what creates it. QWidget::find gives null for an id that belongs to no widget of this process,
  // and the settings window then stays where it is.
  env.showPreview = [weak] {
    if (!weak) return;
    if (QuickPastePanelFlows* flows = weak->quickPasteData().panelFlows())
      flows->showQuickPastePanelForSettingsPreview();
    // The preview sits over the lower part of the screen: the settings window keeps clear of
    // it where it can, and its page ends above what stays covered.
    if (QuickPastePanelController* panel = weak->quickPasteData().panelController())
      if (QWidget* window = QWidget::find(panel->windowId())) keepSettingsWindowClearOf(*window);
  };
  // Raises a panel that is already visible and leaves a hidden one hidden, unlike showPreview.
  env.focusPreview = [weak] {
    if (!weak) return;
    if (QuickPastePanelController* panel = weak->quickPasteData().panelController())
      if (panel->isVisible()) panel->orderFront();
  };
  // Sent as a model event, so the page needs no pointer to the settings window.
  env.revealSettingsWindow = [weak] {
    if (weak)
      Q_EMIT weak->events().settingsWindowRevealRequested(
          SettingsWindowFocusRecoveryTrigger::ModalInteraction);
  };
  // The flag keeps its value until the next call, so a true has to be followed by a false when the
  // preview ends.
  env.setForcesActiveAppearance = [weak](bool on) {
    if (weak)
      weak->quickPasteData()
          .panelFlowState()
          .forcesQuickPasteActiveAppearanceForSettingsPreview.set(on);
  };
}

SettingsAppearanceEnvironment appearanceEnvironment(AppModel& model) {
  QPointer<AppModel> weak(&model);
  SettingsAppearanceEnvironment env;
  // A plain pointer into the model, unlike the weak closures around it: it is valid only as long
  // as the model lives.
  env.languageChanged = &model.interfaceLanguagePreference;
  env.language = [weak] {
    return weak ? weak->interfaceLanguagePreference() : AppInterfaceLanguage::FollowSystem;
  };
  // The binding names the member to read and a function that writes. The colour mode is written
  // through appearance(), while the radius and text size below go straight to the settings row.
  env.colorMode = modelBinding<QuickPasteColorMode>(
      model, &AppModel::quickPasteColorMode,
      [](AppModel& m, const QuickPasteColorMode& mode) { m.appearance().setColorMode(mode); });
  // Asks the desktop at each call, so a change of its scheme is seen without anything being stored
  // here.
  env.systemPrefersDark = [] { return desktopColorScheme() == ColorScheme::Dark; };
  fillColorBindings(env, weak);
  env.cornerRadius = modelBinding<qint64>(model, &AppModel::quickPasteWindowCornerRadius,
                                          [](AppModel& m, const qint64& v) {
                                            // An edit with one field set: a radius of 12 sends
                                            // just quickPasteWindowCornerRadius = 12, and the text
                                            // size below works alike.
                                            SettingsSaveEdit edit;
                                            edit.quickPasteWindowCornerRadius = v;
                                            m.settingsRow().saveSettings(edit);
                                          });
  env.cardTextSize = modelBinding<qint64>(model, &AppModel::quickPasteCardTextSize,
                                          [](AppModel& m, const qint64& v) {
                                            SettingsSaveEdit edit;
                                            edit.quickPasteCardTextSize = v;
                                            m.settingsRow().saveSettings(edit);
                                          });
  env.appearanceChanged = quickPastePaletteSources(model);
  fillPreviewBindings(env, weak);
  return env;
}

// Unlike the appearance page, these switches are written through the settings row's own setters,
// not through a SettingsSaveEdit.
SettingsLaboratoryEnvironment laboratoryEnvironment(AppModel& model) {
  QPointer<AppModel> weak(&model);
  SettingsLaboratoryEnvironment env;
  env.languageChanged = &model.interfaceLanguagePreference;
  env.magicFollow =
      modelBinding<bool>(model, &AppModel::enableMagicFollow, [](AppModel& m, const bool& on) {
        m.settingsRow().setMagicFollowEnabled(on);
      });
  env.magicFollowDuration = modelBinding<QString>(
      model, &AppModel::magicFollowDurationRaw,
      [](AppModel& m, const QString& raw) { m.settingsRow().setMagicFollowDuration(raw); });
  env.selectedTextCopy =
      modelBinding<bool>(model, &AppModel::enableSelectedTextCopy, [](AppModel& m, const bool& on) {
        m.settingsRow().setSelectedTextCopyEnabled(on);
      });
  // The service is chosen once, when the page is built, but isGranted() is asked at each call, so
  // a permission granted while the page is open shows up. The service must outlive the page, as
  // only its address is captured.
  const PermissionService& permissions = sessionPermissions(model);
  env.canPostKeys = [permissions = &permissions] {
    return permissions->isGranted(SystemPermission::PostKeyEvents);
  };
  env.requestPasteAutomationPermission = [weak] {
    if (weak) weak->pasteAutomation().requestPermission(std::nullopt);
  };
  return env;
}

} // namespace

// Stores factories, not widgets: each call builds a new view with a fresh environment, and gives
// null once the model is gone.
void registerSettingsAppearancePages(AppModel& model, SettingsPageRegistry& pages) {
  QPointer<AppModel> weak(&model);
  pages.set(SettingsDestination::Appearance, [weak]() -> std::unique_ptr<QWidget> {
    if (!weak) return nullptr;
    return std::make_unique<SettingsAppearanceView>(appearanceEnvironment(*weak));
  });
  pages.set(SettingsDestination::Laboratory, [weak]() -> std::unique_ptr<QWidget> {
    if (!weak) return nullptr;
    return std::make_unique<SettingsLaboratoryView>(laboratoryEnvironment(*weak));
  });
}

} // namespace olvu
