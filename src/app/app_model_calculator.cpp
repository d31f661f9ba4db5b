// The notebook window's operations on the model.
#include "app/app_model.h"

#include "features/notebook/calculator_window_panel.h"

#include <QPointer>

namespace olvu {

void AppModel::showCalculatorWindow(const std::optional<QString>& appending) {
  CalculatorPanelController& controller = *calculatorPanelController_;
  if (controller.isPanelVisible()) {
    isCalculatorWindowVisible.set(true);
    controller.bringToFront();
  } else {
    controller.show([self = QPointer(this)] {
      if (self) self->isCalculatorWindowVisible.set(false);
    });
    isCalculatorWindowVisible.set(true);
  }
  if (appending && !appending->isEmpty()) controller.state().appendImportedText(*appending);
}

void AppModel::hideCalculatorWindow() {
  CalculatorPanelController& controller = *calculatorPanelController_;
  if (!isCalculatorWindowVisible() && !controller.panel().isVisible()) return;
  isCalculatorWindowVisible.set(false);
  controller.hide();
}

bool AppModel::isCalculatorPanelVisible() const {
  return calculatorPanelController_->isPanelVisible();
}

} // namespace olvu
