#pragma once

#include "quickpaste/panel/quick_paste_panel_window_controller.h"

#include <memory>

namespace olvu {

class QuickPastePanelView;

// The main QuickPaste panel as the app builds it at start-up (and again when the interface
// language changes): 1320 × 211.67 at the bottom centre of the display under the pointer,
// 10 points above its bottom edge, family "quick-paste", corners from the setting.
struct MainQuickPastePanel {
  static QuickPastePanelConfiguration configuration(int cornerRadiusSetting);

  // The controller with a fresh panel view inside. `eventHandler` is the panel's key map;
  // `targetScreen` names the display to present on (none: the policy's choice).
  static std::unique_ptr<QuickPastePanelWindowController>
  make(QuickPastePanelEnvironment environment, int cornerRadiusSetting,
       std::function<bool(QKeyEvent&)> eventHandler,
       std::function<std::optional<quint32>()> targetScreen);

  // The panel view inside a controller made by make().
  static QuickPastePanelView* view(const QuickPastePanelWindowController& controller);
};

} // namespace olvu
