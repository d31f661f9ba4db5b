#pragma once

#include "features/notebook/calculator_panel_controller.h"
#include "foundation/published.h"
#include "lifecycle/feature.h"

#include <QObject>

#include <memory>
#include <optional>

namespace olvu {

// The notebook as a feature of the app: its one window for the run, whether the user has it
// open, and the operations the hot key, the status menu, the panel's tool strip and the
// desktop pet share. GUI thread.
class NotebookFeature final : public QObject, public Feature {
  Q_OBJECT
public:
  // As CalculatorPanelController: `workspace` activates the window, `windows` keeps it above
  // the others while pinned (either may be null).
  NotebookFeature(Preferences& defaults, Clock& clock, Workspace* workspace,
                  PanelWindowSystem* windows);
  ~NotebookFeature() override;

  // The notebook window is open (shown and not hidden or closed since); a minimised one is
  // open but off screen.
  Published<bool> isCalculatorWindowVisible{false};

  CalculatorPanelController& calculatorPanelController() const { return *controller_; }
  // Shows the notebook (or brings it to the front) and appends `appending` when it is not
  // empty, with the caret after it.
  void showCalculatorWindow(const std::optional<QString>& appending = std::nullopt);
  void hideCalculatorWindow();
  // The notebook is on screen: mapped and not minimised, so a toggle brings a minimised
  // notebook back instead of hiding it.
  bool isCalculatorPanelVisible() const;

private:
  std::unique_ptr<CalculatorPanelController> controller_;
};

} // namespace olvu
