#pragma once

#include "features/pet/desktop_pet_temporary_hide.h"
#include "lifecycle/feature.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class DesktopPetController;
struct DesktopPetPlacement;
class GlobalPointerMonitor;
class SystemWakeNotifier;
class Timer;
class PanelWindowSystem;
struct PetState;
struct RunningApplication;

// The desktop pet in the running app: configured in the deferred warm-up from the stored
// settings, told of stored copies, the lock and the status menu's summon; its clicks paste
// through the app's paste gate and its menu reaches the hot keys' operations. The setters
// normalise, store and re-apply. GUI thread.
class DesktopPetFeature final : public QObject, public Feature {
  Q_OBJECT
public:
  // What the pet reaches of the app around it, handed over before the pet is configured.
  struct AppHooks {
    // The placements the settings load read, and where the running pet is published.
    PetState* state = nullptr;
    // Keeps the placement the pet moved to on a screen.
    std::function<void(const std::optional<QString>& screenID, const DesktopPetPlacement&)>
        recordPlacement;
    // A double click: the QuickPaste panel shown or hidden.
    std::function<void()> toggleQuickPastePanel;
    // An entry of the menu that acts on the app (the hot keys' operations, the settings,
    // quit); the pet's own entries (summon, hides) it runs itself.
    std::function<void(DesktopPetContextMenuAction)> runMenuCommand;
  };

  // `keyboard` reports typing anywhere (none: the pet never sees typing); after a `wake` the
  // pet checks that it is still on a screen; a click pastes into `pasteTarget`.
  DesktopPetFeature(PanelWindowSystem& windows, GlobalPointerMonitor* keyboard,
                    SystemWakeNotifier* wake,
                    std::function<std::optional<RunningApplication>()> pasteTarget,
                    QObject* parent = nullptr);
  ~DesktopPetFeature() override;

  void setAppHooks(AppHooks hooks) { appHooks_ = std::move(hooks); }

  void configured(AppContext& context, const AppSettings& row) override;
  void warmedUp(AppContext& context) override;
  void captureStored(AppContext& context, const StoredClipboardItem& item) override;
  void shuttingDown(AppContext& context) override;

  // What the app tells the pet: the panel changed its row mode (the perched pet hides for
  // the resize); a screenshot began or ended (the pet keeps its place meanwhile); the
  // QuickPaste lock refused; the settings window came or went.
  void quickPasteRowModeChanged(bool twoRows);
  void screenCaptureChanged(bool began);
  void quickPasteLocked();
  void settingsWindowPresented(bool presented);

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
  std::function<std::optional<RunningApplication>()> pasteTarget_;
  AppHooks appHooks_;
  AppContext* app_ = nullptr;
  bool configuredOnce_ = false;
  std::unique_ptr<DesktopPetController> controller_;
  std::unique_ptr<Timer> temporaryHideEnd_;
};

} // namespace olvu
