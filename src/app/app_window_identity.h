#pragma once

#include "lifecycle/settings_window_focus_recovery_trigger.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <vector>

namespace olvu {

class PanelWindowSystem;

// The identities of Olvu's two ordinary windows (the settings window and the first-launch
// guide). Look-ups always walk the application's current top-level windows, never a stored
// pointer alone; floating panels are skipped, so a panel can never be taken for one of them.
namespace AppWindowIdentity {

inline constexpr char kProperty[] = "olvuWindowIdentifier";
inline const QString kSettings = QStringLiteral("com.brinmoor.olvu.settings-window");
inline const QString kOnboarding = QStringLiteral("com.brinmoor.olvu.onboarding-window");

void set(QWidget& window, const QString& identifier);
QString of(const QWidget* window);
bool isSettingsWindow(const QWidget* window);
bool isOnboardingWindow(const QWidget* window);
// Tool windows, popups and windows that never take focus: the floating panels.
bool isPanel(const QWidget* window);
QWidget* resolveSettingsWindow();
QWidget* resolveOnboardingWindow();
// The settings window is Olvu's active window (and so Olvu is the active application).
bool isSettingsWindowFrontmost();

} // namespace AppWindowIdentity

// How the settings window is brought forward: the recovery's delays, a short raise above
// other windows and the activation through the window manager.
namespace SettingsWindowPresentationPolicy {

inline constexpr std::chrono::milliseconds kTemporaryRaise{250};

std::vector<std::chrono::milliseconds> focusRecoveryDelays(SettingsWindowFocusRecoveryTrigger);

// Keeps the window above others for 0.25 s, then lets it sink back to the normal layer if it
// still is the settings window. Through the window manager's state (never window flags,
// which would re-create the window).
void temporarilyRaiseForForegroundRecovery(QWidget& window, PanelWindowSystem* windows);

// Brings the window forward once: shown, restored if minimised, raised for a moment, raised
// and activated (with a fresh server time from `serverTime`, 0 when unknown).
void bringForward(QWidget& window, PanelWindowSystem* windows,
                  const std::function<quint32()>& serverTime);

} // namespace SettingsWindowPresentationPolicy

// Brings the settings window back after something took the focus from it: one attempt per
// delay of the trigger (the first at once), each looking the window up anew.
void revealSettingsWindow(SettingsWindowFocusRecoveryTrigger trigger, PanelWindowSystem* windows,
                          const std::function<quint32()>& serverTime);

// The application's main window: the one last resolved while it stays open, else the settings
// window, else the first ordinary window.
class MainWindowController {
public:
  QWidget* currentWindow();

private:
  QPointer<QWidget> window_;
};

} // namespace olvu
