#pragma once

#include "app/model_bound_feature.h"
#include "features/pet/desktop_pet_temporary_hide.h"
#include "lifecycle/feature.h"

#include <QDateTime>
#include <QObject>

#include <memory>

namespace olvu {

class AppModel;

class DesktopPetController;
class GlobalPointerMonitor;
class SystemWakeNotifier;
class Timer;
class MagicFollowFeature;
class PanelWindowSystem;

// The desktop pet in the running app: configured in the deferred warm-up from the stored
// settings, told of stored copies, the lock and the status menu's summon; its clicks paste
// through the model's paste gate and its menu reaches the hot-key targets. The setters
// normalise, store and re-apply. GUI thread.
class DesktopPetFeature final : public QObject, public Feature, public ModelBoundFeature {
  Q_OBJECT
public:
  // `keyboard` reports typing anywhere (none: the pet never sees typing); after a `wake` the
  // pet checks that it is still on a screen.
  DesktopPetFeature(PanelWindowSystem& windows, GlobalPointerMonitor* keyboard,
                    SystemWakeNotifier* wake, const MagicFollowFeature& pasteTarget,
                    QObject* parent = nullptr);
  ~DesktopPetFeature() override;

  void configured(AppContext& context, const AppSettings& row) override;
  void warmedUp(AppContext& context) override;
  void captureStored(AppContext& context, const StoredClipboardItem& item) override;
  void shuttingDown(AppContext& context) override;

  // Pushes the mirrors into the pet: shown, hidden, restyled.
  void applyDesktopPetSettings();
  void setDesktopPetEnabled(bool value);
  void setDesktopPetReactsToClipboard(bool value);
  void setDesktopPetAutoHideAtEdge(bool value);
  void setDesktopPetFollowsKeyboard(bool value);
  void setDesktopPetClickToPaste(bool value);
  void setDesktopPetDoubleClickOpensQuickPaste(bool value);
  void setDesktopPetScale(double value);
  void setDesktopPetTintColor(const QString& value);
  void setDesktopPetOpacity(qint64 value);
  void setDesktopPetEyeExpression(const QString& value);
  void setDesktopPetSuperFansCrownEnabled(bool value);
  void resetDesktopPetPosition();
  // Sends the pet away until the option's deadline (kept across restarts); a summon or the
  // deadline brings it back.
  void hideDesktopPet(DesktopPetTemporaryHideOption option);
  // Ends a hide early, then brings the pet back at its corner.
  void summonDesktopPet();
  // What an entry of the pet's menu does.
  void performContextMenuAction(DesktopPetContextMenuAction action);

  // None until configured.
  DesktopPetController* controller() const { return controller_.get(); }

private:
  void save(const std::function<void(AppSettings&)>& write);
  void store(const std::function<void(AppSettings&)>& write);
  void refreshTemporaryHideSchedule(const QDateTime& now);
  void clearTemporaryHide(bool applySettings);
  void recheckTemporaryHide();

  PanelWindowSystem& windows_;
  GlobalPointerMonitor* keyboard_;
  SystemWakeNotifier* wake_;
  const MagicFollowFeature& pasteTarget_;
  AppModel* model_ = nullptr;
  bool configuredOnce_ = false;
  std::unique_ptr<DesktopPetController> controller_;
  std::unique_ptr<Timer> temporaryHideEnd_;
};

} // namespace olvu
