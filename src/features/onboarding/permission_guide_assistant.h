#pragma once

#include "features/onboarding/permission_guide.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

// The floating card of a running guide.
class PermissionGuideCard {
public:
  virtual ~PermissionGuideCard() = default;
  // Shows the card at `target`, flying in from `source` (none: rising into place).
  virtual void present(const std::optional<QRect>& source, const QRect& target) = 0;
  virtual void moveTo(const QPoint& origin) = 0;
  virtual void hide() = 0;
};

// The window the card follows: its frame and the free area of its screen.
struct PermissionGuideWindowSnapshot {
  QRect frame;
  QRect visibleFrame;
};

struct PermissionGuideEnvironment {
  // Opens the page that grants (Olvu's authorization page).
  std::function<void(const QString& page)> openSettings;
  // The followed window, when it is on screen.
  std::function<std::optional<PermissionGuideWindowSnapshot>()> locateWindow;
  // Brings the settings window back once the followed window went away (none: nothing).
  std::function<void()> revealSettings;
  // The permission-relaunch deadline, in seconds from now; none clears it.
  std::function<void(std::optional<int> seconds)> setRelaunchDeadline;
  // The card for a panel; `onDismiss` is its close button.
  std::function<std::unique_ptr<PermissionGuideCard>(PermissionGuidePanel,
                                                     std::function<void()> onDismiss)>
      makeCard;
};

// Sends the user to the page that grants a permission and floats a card over it until the
// grant arrives or the page goes away. A refresh runs at once, then once a second and when
// Olvu is activated, each one turn of the event loop later: a check that passes ends the guide
// (once) and runs the grant handling; the followed window found shows the card (flying in the
// first time) and keeps it beside the window; the window gone after it was seen ends the
// guide. GUI thread.
class PermissionGuideAssistant final : public QObject {
  Q_OBJECT
public:
  explicit PermissionGuideAssistant(PermissionGuideEnvironment environment,
                                    QObject* parent = nullptr);
  ~PermissionGuideAssistant() override;

  void present(PermissionGuidePanel panel, std::optional<QRect> sourceFrame,
               std::function<bool()> authorizationCheck, std::function<void()> onGranted);
  void dismiss();

  bool isRunning() const { return card_ != nullptr || timer_.isActive(); }
  bool hasPresentedCard() const { return didPresent_; }
  // One refresh now (the timer's and the activations' work).
  void refresh();
  void scheduleRefresh();

private:
  PermissionGuideEnvironment env_;
  std::unique_ptr<PermissionGuideCard> card_;
  QTimer timer_;
  QMetaObject::Connection activation_;
  std::optional<QRect> source_;
  std::function<bool()> check_;
  std::function<void()> onGranted_;
  bool didPresent_ = false;
  bool didSee_ = false;
};

} // namespace olvu
