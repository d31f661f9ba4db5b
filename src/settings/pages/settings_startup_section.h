#pragma once

#include "settings/pages/settings_binding.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace olvu {

// What the startup section works with; the app fills it from its model.
struct SettingsStartupEnvironment {
  // Launch at login: the switch (its write registers or removes the login item), the
  // desktop's wait for approval and the last failure's text.
  SettingsBinding<bool> launchAtLogin;
  SettingsBinding<bool> launchAtLoginRequiresApproval;
  SettingsBinding<std::optional<QString>> launchAtLoginError;
  SettingsBinding<bool> lockOnSystemRestart;
  // Reads the login item's state again (each showing).
  std::function<void()> refreshLaunchAtLoginStatus;
  std::function<void()> openLaunchAtLoginSettings;
};

// The startup rows of the general page: launch at login, the lock after a system restart,
// the approval row while the desktop waits for one, and the error note. GUI thread.
class SettingsStartupSection final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsStartupSection(SettingsStartupEnvironment environment,
                                  QWidget* parent = nullptr);

protected:
  void showEvent(QShowEvent* event) override;

private:
  SettingsStartupEnvironment env_;
};

} // namespace olvu
