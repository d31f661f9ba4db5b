/*
 * Hands the data feature its services as one struct of pointers and callbacks. The card state and
 * the write gate are passed as addresses and the welcome-items flag is read at once; the callbacks
 * over the model look up what they need each time they run, so they see objects made or replaced
 * after this call.
 */
#include "app/quick_paste_data_installer.h"

#include "app/app_model.h"
#include "app/app_model_environment.h"
#include "app/app_panel_siblings.h"
#include "app/file_dialog_save_panel.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/quick_paste_screenshot_ocr_installer.h"
#include "features/applications/applications_feature.h"
#include "features/applications/frontmost_application_tracker.h"
#include "features/history/clipboard_history_feature.h"
#include "features/stack/stack_list.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "quickpaste/data/quick_paste_screenshot_ocr.h"
#include "quickpaste/data/quick_paste_usage_order_list.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/preview/item_preview_services.h"

namespace olvu {

void installQuickPasteData(QuickPasteDataFeature& feature, AppModel& model) {
  // The callbacks copy this pointer and outlive this function, so the model must still exist when
  // the feature runs them.
  AppModel* m = &model;
  feature.setServices(QuickPasteDataFeature::Services{
      .state = &model.quickPaste(),
      .installsWelcomeItems = model.environment().installsWelcomeItems,
      .writeGate = &model.storeWriteGate(),
      .imageFiles = [m] { return &m->previews().imageFiles(); },
      .presentationScreen = [m] { return m->resolveQuickPastePresentationScreen(); },
      .refreshLastExternalFrontmostApplication =
          [m] { m->frontmost().refreshLastExternalFrontmostApplication(); },
      .panelWindowHeight = [m] { return m->quickPasteCurrentPanelWindowHeight(); },
      .showToast =
          [m](const QString& text) { m->quickPastePanel().messages().showToast(text, false); },
      .resetInlineFileSelection =
          [m] { m->applications().inlineResults().selectedFileResultID.set(std::nullopt); },
      .iconLookup = [m] { return m->applications().iconLookup(); },
      .recentApps = [m] { return m->applications().recentApps(); },
      .reconcileStack =
          [m] {
            // The stack is looked up at call time; with none there is nothing to reconcile.
            if (m->history().stack()) m->history().stack()->reconcile();
          },
      .setUsageOrder =
          [m](const QList<QUuid>& ids) {
            if (m->history().usageOrder()) m->history().usageOrder()->setOrder(ids);
          },
      .makeSiblings =
          [m](QuickPasteSoundPlayer* sound) -> std::shared_ptr<const QuickPastePanelSiblings> {
        auto owner = std::make_shared<AppModelPanelSiblings>(*m, sound);
        // The result points at the siblings but shares ownership of the whole `owner`, so the
        // object behind them lives as long as someone holds the pointer.
        return {owner, &owner->siblings()};
      },
      .makeScreenshotOCR = [m] { return makeQuickPasteScreenshotOCR(*m); },
      .makeSavePanel = [] { return std::make_unique<FileDialogSavePanel>(); }});
}

} // namespace olvu
