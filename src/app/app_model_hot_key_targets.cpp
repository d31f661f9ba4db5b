#include "app/app_model_hot_key_targets.h"

#include "app/app_model.h"
#include "app/screenshot_capture_feature.h"

namespace olvu {

bool AppModelHotKeyTargets::isCalculatorWindowVisible() {
  return model_.isCalculatorPanelVisible();
}

void AppModelHotKeyTargets::showCalculatorWindow() {
  model_.showCalculatorWindow();
}

void AppModelHotKeyTargets::hideCalculatorWindow() {
  model_.hideCalculatorWindow();
}

void AppModelHotKeyTargets::startCapture() {
  ScreenshotCaptureFeature::of(model_).startCapture();
}

bool AppModelHotKeyTargets::hasStackPanel() {
  return model_.stackPanelController() != nullptr;
}

bool AppModelHotKeyTargets::isStackPanelVisible() {
  return model_.stack().panelVisible();
}

void AppModelHotKeyTargets::showStackPanel() {
  model_.showStackPanel();
}

void AppModelHotKeyTargets::toggleStackPanel() {
  model_.toggleStackPanel();
}

void AppModelHotKeyTargets::closeStackPanel() {
  model_.hideStackPanel();
}

} // namespace olvu
