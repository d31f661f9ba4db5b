#include "quickpaste/panel/quick_paste_panel_popup_hold.h"

#include "quickpaste/panel/quick_paste_panel_window_controller.h"

#include <QPointer>
#include <QWidget>

namespace olvu {

using namespace std::chrono_literals;

void holdQuickPastePanelWhileOpen(QuickPastePanelWindowController* panelWindow, QWidget* popup) {
  const QPointer<QuickPastePanelWindowController> window = panelWindow;
  if (!window || !popup) return;
  window->beginContextMenuInteraction();
  QObject::connect(popup, &QObject::destroyed, window, [window] {
    // The click that closed it must not dismiss the panel either.
    if (window) window->endContextMenuInteraction(350ms);
  });
}

} // namespace olvu
