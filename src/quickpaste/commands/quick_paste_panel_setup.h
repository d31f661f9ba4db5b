#pragma once

#include "model/hot_key_option.h"
#include "platform/screens.h"
#include "quickpaste/data/quick_paste_panel_controller.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

// What the QuickPaste panel's controller is created with. The panel shell builds the window
// from it; the model supplies the callbacks, each holding the model weakly.
struct QuickPastePanelSetupValues {
  static constexpr double kWidth = 1320;
  static constexpr double kHeight = 635.0 / 3;
  static constexpr double kMaxCornerRadius = 40;
  static constexpr double kBottomSpacing = 10;

  QSizeF contentSize{kWidth, kHeight};
  bool dismissOnOutsideClick = true;
  // Placed at the bottom centre of its display (the other placement is the centre).
  bool bottomCenter = true;
  bool showsTrafficLightsOnRight = false;
  bool usesLocalKeyMonitor = true;
  bool keepsWindowMountedOnHide = true;
  QString panelIdentifier = QStringLiteral("quick-paste");
  double windowCornerRadius = 0; // 0...40
  std::function<double()> bottomSpacing = [] { return kBottomSpacing; };
  std::function<std::optional<DisplayInfo>()> targetScreen;
  QuickPastePanelController::FrameChangeHandler frameDidChange;
  // A key event for the panel: true when it was consumed.
  std::function<bool(const HotKeyEvent&)> keyHandler;
  QuickPastePanelController::DismissHandler dismissHandler;
};

using QuickPastePanelControllerFactory =
    std::function<std::unique_ptr<QuickPastePanelController>(const QuickPastePanelSetupValues&)>;

// What the model hands the panel setup: its state and operations, each reached weakly.
struct QuickPastePanelSetupHost {
  std::function<double()> cornerRadius;
  std::function<std::optional<DisplayInfo>()> presentationScreen;
  QuickPastePanelController::FrameChangeHandler frameDidChange;
  std::function<bool(const HotKeyEvent&)> handlePanelKeyEvent;
  std::function<bool()> fullscreenBrowserVisible;
  std::function<bool()> pinnedDisplay;
  std::function<bool()> lockArmed;
  std::function<void(const QString& reason)> hidePanel;
  std::function<bool()> interactionLocked;
  std::function<QSizeF()> panelSize;
};

// Creates the panel's controller with the values above, raises it to its resting level and
// applies the lock and the size the model holds.
std::unique_ptr<QuickPastePanelController>
setupQuickPastePanel(const QuickPastePanelControllerFactory& factory,
                     const QuickPastePanelSetupHost& host);

} // namespace olvu
