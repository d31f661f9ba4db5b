#pragma once

#include "features/magicfollow/magic_follow_policy.h"
#include "lifecycle/feature.h"

#include <QObject>

#include <memory>
#include <optional>

namespace olvu {

class GlobalPointerMonitor;
class MagicFollowController;
class PanelWindowSystem;
struct RunningApplication;

// Magic follow in the running app: after each stored copy, while the setting is on, the dot
// comes up by the pointer; its click pastes the clipboard through the app's paste gate into
// the application the user works in. The dot follows the published switch and duration,
// whoever changes them. GUI thread.
class MagicFollowFeature final : public QObject, public Feature {
  Q_OBJECT
public:
  // `motion`, when given, tells the dot when the pointer moves, so it asks for the pointer only
  // while something moves.
  explicit MagicFollowFeature(PanelWindowSystem& windows, GlobalPointerMonitor* motion = nullptr,
                              QObject* parent = nullptr);
  ~MagicFollowFeature() override;

  void configured(AppContext& context, const AppSettings& row) override;
  void captureStored(AppContext& context, const StoredClipboardItem& item) override;
  void shuttingDown(AppContext& context) override;

  bool isEnabled() const;
  MagicFollowDuration duration() const;
  // Stored as the settings pages store them; off hides the dot at once, a new duration
  // applies to it (as for a change made anywhere else).
  void setMagicFollowEnabled(bool enabled);
  void setMagicFollowDuration(MagicFollowDuration duration);
  // None until configured.
  MagicFollowController* controller() const { return controller_.get(); }
  // The front application unless it is Olvu, else the last other one in front.
  std::optional<RunningApplication> resolvePasteTargetApplication() const;

private:
  PanelWindowSystem& windows_;
  GlobalPointerMonitor* motion_ = nullptr;
  AppContext* context_ = nullptr;
  std::unique_ptr<MagicFollowController> controller_;
  QMetaObject::Connection enabledObserver_;
  QMetaObject::Connection durationObserver_;
};

} // namespace olvu
