/*
 * Stands in for the app behind the HotKeyTargets interface in tests. Each command appends its name
 * to one ordered list, and each question is answered from a public flag that the test sets.
 * Commands never change those flags, so a test that shows a window and then expects it to count as
 * visible has to set the flag itself.
 */
#pragma once

#include "app/hot_key_targets.h"

#include <QStringList>

namespace olvu::test {

// The panels and operations the hot keys reach, as a list of what was asked of them.
class RecordingTargets final : public HotKeyTargets {
public:
  void toggleQuickPastePanel(quint32 pressServerTime) override {
    calls << "toggleQuickPastePanel";
    // Kept apart from calls, so entry n here belongs to the nth toggle, not to the nth call.
    toggleServerTimes << pressServerTime;
  }
  void showQuickPasteLockNotice() override { calls << "showQuickPasteLockNotice"; }
  void hideQuickPastePanel(const QString& reason) override {
    calls << "hideQuickPastePanel " + reason;
  }
  bool isQuickPasteFullscreenBrowserVisible() override { return fullscreenVisible; }
  void showQuickPasteFullscreenBrowser() override { calls << "showQuickPasteFullscreenBrowser"; }
  void hideQuickPasteFullscreenBrowser(bool animated) override {
    // The flag is formatted as a number: true is recorded as "animated=1".
    calls << QString("hideQuickPasteFullscreenBrowser animated=%1").arg(animated);
  }
  bool hasStackPanel() override { return stackExists; }
  bool isStackPanelVisible() override { return stackVisible; }
  void showStackPanel() override { calls << "showStackPanel"; }
  void closeStackPanel() override { calls << "closeStackPanel"; }
  void toggleStackPanel() override { calls << "toggleStackPanel"; }
  void startCapture() override { calls << "startCapture"; }
  bool isCalculatorWindowVisible() override { return calculatorVisible; }
  void showCalculatorWindow() override { calls << "showCalculatorWindow"; }
  void hideCalculatorWindow() override { calls << "hideCalculatorWindow"; }
  bool isRecentApplicationsLauncherVisible() override { return launcherVisible; }
  void showRecentApplicationsLauncher() override { calls << "showRecentApplicationsLauncher"; }
  void hideRecentApplicationsLauncher() override { calls << "hideRecentApplicationsLauncher"; }
  void armQuickPasteLock() override { calls << "armQuickPasteLock"; }

  // The starting state is a stack panel that exists but is hidden.
  bool fullscreenVisible = false, stackExists = true, stackVisible = false;
  bool calculatorVisible = false, launcherVisible = false;
  QStringList calls;
  // The server time each toggle of the QuickPaste panel came with.
  QList<quint32> toggleServerTimes;
};

} // namespace olvu::test
