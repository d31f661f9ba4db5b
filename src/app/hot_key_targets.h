#pragma once

#include <QString>

namespace olvu {

// What the global hot keys reach: the QuickPaste panel, the full-screen browser, the stack
// panel, the screen capture, the notebook, the recent-applications launcher and the lock.
// The app model answers for each (AppModelHotKeyTargets); tests record the calls. GUI thread.
class HotKeyTargets {
public:
  virtual ~HotKeyTargets() = default;

  // `pressServerTime`: the display server's time of the key press (0: not a key press).
  virtual void toggleQuickPastePanel(quint32 pressServerTime) = 0;
  // The QuickPaste panel as it shows while the lock is armed: the lock notice, no history.
  virtual void showQuickPasteLockNotice() = 0;
  virtual void hideQuickPastePanel(const QString& reason) = 0;

  virtual bool isQuickPasteFullscreenBrowserVisible() = 0;
  virtual void showQuickPasteFullscreenBrowser() = 0;
  virtual void hideQuickPasteFullscreenBrowser(bool animated) = 0;

  // The stack panel exists once the deferred warm-up built it.
  virtual bool hasStackPanel() = 0;
  virtual bool isStackPanelVisible() = 0;
  virtual void showStackPanel() = 0;
  // Closes the visible stack panel: no longer visible, the Control paste trigger armed again,
  // the window ordered out, its key monitor removed, loaded items released when idle 2 s.
  virtual void closeStackPanel() = 0;
  // The one toggle of the hot key, the status menu, the tool strip and the pet menu: closes a
  // visible stack panel, else (unless the lock refuses it) hides the QuickPaste panel and
  // opens the stack panel, built first when the warm-up has not built it yet.
  virtual void toggleStackPanel() = 0;

  virtual void startCapture() = 0;

  virtual bool isCalculatorWindowVisible() = 0;
  virtual void showCalculatorWindow() = 0;
  virtual void hideCalculatorWindow() = 0;

  virtual bool isRecentApplicationsLauncherVisible() = 0;
  virtual void showRecentApplicationsLauncher() = 0;
  virtual void hideRecentApplicationsLauncher() = 0;

  virtual void armQuickPasteLock() = 0;
};

} // namespace olvu
