/*
 * Connects the desktop pet to the app in both directions. Calls from the pet go out through hooks
 * that record its placement, toggle the panel or run a menu command, and each checks a weak
 * pointer to the model first. News for the pet comes in through an observed row mode and four
 * signals of the model's events.
 */
#include "app/desktop_pet_installer.h"

#include "app/app_model.h"
#include "app/model_hot_key_targets.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/settings_row_writer.h"
#include "features/pet/desktop_pet_feature.h"
#include "quickpaste/feature/quick_paste_data_feature.h"

#include <QPointer>

namespace olvu {

namespace {
using Action = DesktopPetContextMenuAction;

// The menu's entries that act on the app: the same operations as the global hot keys reach.
void runMenuCommand(AppModel& model, Action action) {
  AppModelHotKeyTargets targets(model);
  switch (action) {
  case Action::FullscreenClipboard:
    // The entry works as a toggle: what is visible now decides between hiding and showing, so
    // choosing it twice returns to the start.
    if (targets.isQuickPasteFullscreenBrowserVisible())
      targets.hideQuickPasteFullscreenBrowser(true);
    else
      targets.showQuickPasteFullscreenBrowser();
    break;
  case Action::QuickFill:
    // Without a stack panel the entry does nothing.
    if (targets.hasStackPanel()) targets.toggleStackPanel();
    break;
  case Action::Screenshot:
    targets.startCapture();
    break;
  case Action::Note:
    if (targets.isCalculatorWindowVisible())
      targets.hideCalculatorWindow();
    else
      targets.showCalculatorWindow();
    break;
  case Action::Lock:
    targets.armQuickPasteLock();
    break;
  case Action::Settings:
    model.quickPastePanel().openSettingsWindow(QStringLiteral("general"));
    break;
  case Action::Quit:
    // The panel asks before the app ends.
    model.quickPasteData().showQuickPasteQuitConfirmation();
    break;
  // Actions without a case above are dropped silently, so a new menu entry that acts on the app
  // needs its own case here.
  default:
    break;
  }
}
} // namespace

void installDesktopPet(AppModel& model, DesktopPetFeature& pet) {
  QPointer<AppModel> weak(&model);
  // Unlike the callbacks, the state is a raw pointer into the model with no check behind it, so it
  // must not be used once the model is gone.
  pet.setAppHooks(
      {.state = &model.pet(),
       .recordPlacement =
           [weak](const std::optional<QString>& id, const DesktopPetPlacement& placement) {
             if (weak) weak->settingsRow().recordDesktopPetPlacement(id, placement);
           },
       .toggleQuickPastePanel =
           [weak] {
             if (weak) AppModelHotKeyTargets(*weak).toggleQuickPastePanel(0);
           },
       .runMenuCommand =
           [weak](Action action) {
             if (weak) runMenuCommand(*weak, action);
           }});
  model.quickPastePanelRowMode.observe(&pet, [&pet, weak] {
    // The pet learns only whether the mode is double: Double gives true, any other mode false.
    if (weak)
      pet.quickPasteRowModeChanged(weak->quickPastePanelRowMode() ==
                                   QuickPastePanelRowMode::Double);
  });
  // With the pet as receiver, Qt drops these connections when either the pet or the events object
  // is destroyed.
  QObject::connect(&model.events(), &AppEvents::screenCaptureLifecycleChanged, &pet,
                   &DesktopPetFeature::screenCaptureChanged);
  QObject::connect(&model.events(), &AppEvents::desktopPetLockFeedbackRequested, &pet,
                   &DesktopPetFeature::quickPasteLocked);
  QObject::connect(&model.events(), &AppEvents::settingsWindowPresentationChanged, &pet,
                   &DesktopPetFeature::settingsWindowPresented);
  QObject::connect(&model.events(), &AppEvents::desktopPetSummonRequested, &pet,
                   &DesktopPetFeature::summonDesktopPet);
}

} // namespace olvu
