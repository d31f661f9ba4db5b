/*
 * Keeps the panel up while a popup exists: the hold starts at the call and is let go 350 ms after
 * the popup is destroyed.
 */
#include "app/quick_paste_panel_popup_hold.h"

#include "app/app_model.h"
#include "app/quick_paste_panel_assembly.h"
#include "quickpaste/panel/quick_paste_panel_window_controller.h"

#include <QPointer>
#include <QWidget>

namespace olvu {

using namespace std::chrono_literals;

void holdQuickPastePanelWhileOpen(AppModel& model, QWidget* popup) {
  const QPointer<QuickPastePanelWindowController> window =
      model.quickPastePanel().windowController();
  if (!window || !popup) return;
  window->beginContextMenuInteraction();
  // Hiding the popup does not end the hold; only its destruction does.
  QObject::connect(popup, &QObject::destroyed, window, [window] {
    // The click that closed it must not dismiss the panel either.
    if (window) window->endContextMenuInteraction(350ms);
  });
}

} // namespace olvu
