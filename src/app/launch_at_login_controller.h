#pragma once

#include "foundation/clock.h"
#include "platform/login_item_service.h"

#include <QDateTime>
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class AppModel;

// Launch at login for the settings page and the panel's invitation: the switch (the wish is
// kept in the settings row; the desktop holds the registration), the status and error texts,
// the return from the login-items folder, and the invitation shown at most twice. GUI thread.
class LaunchAtLoginController final : public QObject {
  Q_OBJECT
public:
  static inline const QString kAuthorizationRequestedKey =
      QStringLiteral("olvu.launchAtLogin.authorizationRequested");
  static inline const QString kPromptCountKey =
      QStringLiteral("olvu.quickPasteLaunchAtLoginPrompt.count");
  static inline const QString kPromptLastPromptedAtKey =
      QStringLiteral("olvu.quickPasteLaunchAtLoginPrompt.lastPromptedAt");

  // `service`: none means the desktop has no login items (every state reads "not found").
  LaunchAtLoginController(AppModel& model, LoginItemService* service, QObject* parent = nullptr);
  ~LaunchAtLoginController() override;

  LoginItemState state() const;
  // The switch: stores the wish, registers or removes the item. When the desktop refuses,
  // the error text is shown and the switch and the row go back to what the desktop holds.
  void setLaunchAtLoginEnabled(bool enabled);
  void synchronize(bool allowInitialAuthorizationRequest, bool userInitiated);
  void refreshStatus();
  void updatePresentation(LoginItemState state);
  // Opens the folder where login items live; the first return to Olvu afterwards refreshes
  // the status and brings the settings window back (`revealSettingsWindow`).
  void openLoginItemsSettings();
  std::function<void()> revealSettingsWindow;

  // The panel's invitation: scheduled at each panel showing, cancelled when it hides.
  // `panelAllowsPrompt` says whether the panel is still up and free of overlays when the
  // delay is over (none: never).
  void schedulePromptIfNeeded();
  void cancelPrompt();
  bool isPromptPending() const { return promptTimer_ != nullptr; }
  std::function<bool()> panelAllowsPrompt;
  std::optional<QDateTime> promptLastPromptedAt() const;
  int promptCount() const;
  void recordPromptShown();

private:
  // Publishes the wish and keeps it in the settings row.
  void storeWish(bool enabled);
  bool promptEligible() const;
  void promptDelayElapsed();
  void applicationReturned();

  AppModel& model_;
  LoginItemService* service_;
  std::unique_ptr<Timer> promptTimer_;
  QMetaObject::Connection returnObserver_;
};

} // namespace olvu
