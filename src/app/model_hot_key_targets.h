/*
 * Declares the adapter through which global hot keys drive the app model, so the hot-key code
 * depends on the HotKeyTargets interface and not on the model's features. Visibility queries sit
 * beside the show and hide calls, letting the caller decide what a press means.
 */
#pragma once

#include "app/hot_key_targets.h"

namespace olvu {

// A forward declaration is enough because only a reference is stored here.
class AppModel;

// The app model's windows and operations as the global hot keys reach them.
class AppModelHotKeyTargets final : public HotKeyTargets {
public:
  // The model is borrowed, so it must outlive this object.
  explicit AppModelHotKeyTargets(AppModel& model) : model_(model) {}

  void toggleQuickPastePanel(quint32 pressServerTime) override;
  void showQuickPasteLockNotice() override;
  void hideQuickPastePanel(const QString& reason) override;
  bool isQuickPasteFullscreenBrowserVisible() override;
  void showQuickPasteFullscreenBrowser() override;
  void hideQuickPasteFullscreenBrowser(bool animated) override;
  bool hasStackPanel() override;
  bool isStackPanelVisible() override;
  void showStackPanel() override;
  void toggleStackPanel() override;
  void closeStackPanel() override;
  void startCapture() override;
  bool isCalculatorWindowVisible() override;
  void showCalculatorWindow() override;
  void hideCalculatorWindow() override;
  bool isRecentApplicationsLauncherVisible() override;
  void showRecentApplicationsLauncher() override;
  void hideRecentApplicationsLauncher() override;
  void armQuickPasteLock() override;

private:
  AppModel& model_;
};

} // namespace olvu
