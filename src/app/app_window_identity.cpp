/*
 * Finds the app's two ordinary windows by an identifier kept in a dynamic widget property, and
 * brings the settings window back to the front. Look-ups scan the current top-level widgets and
 * pass over panels. revealSettingsWindow takes the delays for its trigger and at each one resolves
 * the window again and hands it to bringForward, which shows, raises and activates it.
 * MainWindowController falls back on the same look-up when its remembered window is gone.
 */
#include "app/app_window_identity.h"

#include "platform/panel_window_system.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

namespace olvu {

namespace {
QWidget* resolve(const QString& identifier) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!AppWindowIdentity::isPanel(window) && AppWindowIdentity::of(window) == identifier)
      return window;
  }
  return nullptr;
}
} // namespace

void AppWindowIdentity::set(QWidget& window, const QString& identifier) {
  window.setProperty(kProperty, identifier);
}

// A null window and one never given an identifier both read as an empty string, so neither matches
// a real identifier.
QString AppWindowIdentity::of(const QWidget* window) {
  return window ? window->property(kProperty).toString() : QString();
}

bool AppWindowIdentity::isSettingsWindow(const QWidget* window) {
  return window && of(window) == kSettings;
}

bool AppWindowIdentity::isOnboardingWindow(const QWidget* window) {
  return window && of(window) == kOnboarding;
}

bool AppWindowIdentity::isPanel(const QWidget* window) {
  if (!window) return false;
  // The window types are overlapping bit patterns (Tool, ToolTip and SplashScreen contain bits of
  // others), so the type is compared whole. Refusing focus is a separate flag that a window of any
  // type may carry.
  const Qt::WindowType type = window->windowType();
  return type == Qt::Tool || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
         window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

QWidget* AppWindowIdentity::resolveSettingsWindow() {
  return resolve(kSettings);
}

QWidget* AppWindowIdentity::resolveOnboardingWindow() {
  return resolve(kOnboarding);
}

bool AppWindowIdentity::isSettingsWindowFrontmost() {
  QWidget* window = resolveSettingsWindow();
  return window && QGuiApplication::applicationState() == Qt::ApplicationActive &&
         (QApplication::activeWindow() == window || window->isActiveWindow());
}

// The delays count from the reveal, not from the previous attempt: a permission guide's attempts
// fall 0, 20, 80, 180 and 350 ms after it.
std::vector<std::chrono::milliseconds>
SettingsWindowPresentationPolicy::focusRecoveryDelays(SettingsWindowFocusRecoveryTrigger trigger) {
  using std::chrono::milliseconds;
  switch (trigger) {
  case SettingsWindowFocusRecoveryTrigger::PermissionGuide:
    return {milliseconds(0), milliseconds(20), milliseconds(80), milliseconds(180),
            milliseconds(350)};
  case SettingsWindowFocusRecoveryTrigger::SyncProviderSwitch:
    return {milliseconds(0), milliseconds(50), milliseconds(150), milliseconds(350),
            milliseconds(700)};
  case SettingsWindowFocusRecoveryTrigger::ModalInteraction:
    break;
  }
  return {milliseconds(0), milliseconds(50), milliseconds(200), milliseconds(450)};
}

void SettingsWindowPresentationPolicy::temporarilyRaiseForForegroundRecovery(
    QWidget& window, PanelWindowSystem* windows) {
  // A widget has no window handle until its native window exists, which is why bringForward calls
  // show() before this.
  if (!windows || !window.windowHandle()) return;
  windows->setKeptAbove(window.windowHandle(), true);
  // The window is the timer's context, so destroying it cancels the callback before the captured
  // reference could dangle. `windows` has no such tie and must stay alive until the timer fires.
  QTimer::singleShot(kTemporaryRaise, &window, [&window, windows] {
    // A window that is no longer the settings window keeps what it has now.
    if (AppWindowIdentity::isSettingsWindow(&window) && window.windowHandle())
      windows->setKeptAbove(window.windowHandle(), false);
  });
}

void SettingsWindowPresentationPolicy::bringForward(QWidget& window, PanelWindowSystem* windows,
                                                    const std::function<quint32()>& serverTime) {
  // Only the minimised bit is cleared, so a maximised window comes back maximised.
  if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  if (!window.isVisible()) window.show();
  temporarilyRaiseForForegroundRecovery(window, windows);
  window.raise();
  if (windows && window.windowHandle()) {
    windows->activate(window.windowHandle(), serverTime ? serverTime() : 0);
  } else {
    window.activateWindow();
  }
}

void revealSettingsWindow(SettingsWindowFocusRecoveryTrigger trigger, PanelWindowSystem* windows,
                          const std::function<quint32()>& serverTime) {
  // Captured by value: the timers run this after the function has returned, when the caller's
  // `serverTime` may be gone.
  const auto reveal = [windows, serverTime] {
    if (QWidget* window = AppWindowIdentity::resolveSettingsWindow())
      SettingsWindowPresentationPolicy::bringForward(*window, windows, serverTime);
  };
  for (std::chrono::milliseconds delay :
       SettingsWindowPresentationPolicy::focusRecoveryDelays(trigger)) {
    // The zero delay runs before this function returns, without waiting for the event loop.
    if (delay.count() <= 0) {
      reveal();
    } else {
      QTimer::singleShot(delay, qApp, reveal);
    }
  }
}

QWidget* MainWindowController::currentWindow() {
  QWidget* found = nullptr;
  // The QPointer clears itself when the window is destroyed; the list check also drops a window
  // that is no longer top-level.
  if (window_ && QApplication::topLevelWidgets().contains(window_.data())) {
    found = window_;
  } else if (QWidget* settings = AppWindowIdentity::resolveSettingsWindow()) {
    found = settings;
  } else {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // Dialogs are passed over too, as their type is not plain Qt::Window.
      if (window->isWindow() && !AppWindowIdentity::isPanel(window) &&
          window->windowType() == Qt::Window) {
        found = window;
        break;
      }
    }
  }
  if (found != window_) window_ = found;
  return found;
}

} // namespace olvu
