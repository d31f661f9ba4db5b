/*
 * Answers and carries out the hot-key targets for the calculator, the screenshot capture and the
 * stack panel by forwarding each call to the feature that owns the window. Nothing is cached here,
 * so every answer is read from the feature at the moment of the call.
 */
#include "app/app_model_hot_key_targets.h"
#include "features/stack/stack_feature.h"

#include "app/app_model.h"
#include "app/screenshot_capture_feature.h"
#include "features/notebook/notebook_feature.h"

namespace olvu {

bool AppModelHotKeyTargets::isCalculatorWindowVisible() {
  return model_.feature<NotebookFeature>()->isCalculatorPanelVisible();
}

void AppModelHotKeyTargets::showCalculatorWindow() {
  model_.feature<NotebookFeature>()->showCalculatorWindow();
}

void AppModelHotKeyTargets::hideCalculatorWindow() {
  model_.feature<NotebookFeature>()->hideCalculatorWindow();
}

void AppModelHotKeyTargets::startCapture() {
  ScreenshotCaptureFeature::of(model_).startCapture();
}

// The controller's existence is the test, so a panel that is built but hidden still counts.
bool AppModelHotKeyTargets::hasStackPanel() {
  return model_.feature<StackFeature>()->stackPanelController() != nullptr;
}

bool AppModelHotKeyTargets::isStackPanelVisible() {
  return model_.feature<StackFeature>()->state().panelVisible();
}

void AppModelHotKeyTargets::showStackPanel() {
  model_.feature<StackFeature>()->showStackPanel();
}

void AppModelHotKeyTargets::toggleStackPanel() {
  model_.feature<StackFeature>()->toggleStackPanel();
}

void AppModelHotKeyTargets::closeStackPanel() {
  model_.feature<StackFeature>()->hideStackPanel();
}

} // namespace olvu
