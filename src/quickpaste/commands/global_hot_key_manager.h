#pragma once

#include "platform/input_moment.h"
#include "quickpaste/commands/global_hot_key_action.h"

#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPair>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

namespace olvu {

class Clock;
class GlobalHotKeys;
enum class HotKeyGrabFailure;

// Olvu's desktop-wide shortcuts: registers key combinations with the desktop and turns each
// press into one of seven actions, whose callbacks the app model installs. The second press
// of a double press is dropped and leaves the last accepted press's time alone
// (`isSecondOfDoublePress`): a press within 0.25 s of the last accepted press of the same
// action (counted between the display server's times of the presses when both are known,
// else between the monotonic times they were handled), so a held or bouncing key fires once
// per 0.25 s, and a press whose keys went down again within 0.25 s of being let go after a
// press of the same combination; each action keeps its own time. Ids count from 1 after every
// unregistration and a refused registration still uses up its id. The desktop answers a
// registration later; an action is recorded in `actionByHotKeyID` once its grab is held, and a
// refusal is reported
// (`registrationFailed`) and keeps nothing. GUI thread.
class GlobalHotKeyManager final : public QObject {
  Q_OBJECT
public:
  // `hotKeys`: none registers nothing (every registration only uses up its id).
  GlobalHotKeyManager(GlobalHotKeys* hotKeys, Clock& clock, QObject* parent = nullptr);
  ~GlobalHotKeyManager() override;

  // `source`: "carbon id=" and the hot-key id.
  std::function<void(const QString& source)> onQuickPaste;
  std::function<void()> onFullscreenClipboard;
  std::function<void()> onStack;
  std::function<void()> onScreenshot;
  std::function<void()> onNote;
  std::function<void()> onRecentApplications;
  std::function<void()> onQuickPasteLock;

  // Releases every registration, empties the tables, restarts the ids at 1 and stops
  // listening for presses.
  void unregisterHotKeys();
  // Listens for presses of the registered keys (once; again after an unregistration).
  void installEventHandlerIfNeeded();
  // Registers `keyCode` with `modifiers` (HotKeyModifierBit) for `action` under the next id.
  // A combination already registered in this registration is refused as a duplicate.
  void registerCarbonHotKey(quint32 keyCode, quint32 modifiers, GlobalHotKeyAction action);

  const QMap<quint32, GlobalHotKeyAction>& actionByHotKeyID() const { return actionByHotKeyID_; }
  quint32 nextHotKeyID() const { return nextHotKeyID_; }
  bool hasEventHandler() const { return bool(eventHandler_); }
  // The actions refused since the last unregistration, in registration order.
  const UnregisteredHotKeyActions& unregisteredActions() const { return unregistered_; }
  // The display server's time of the last accepted press (0: none or unknown).
  quint32 lastTriggerServerTime() const { return lastTriggerServerTime_; }

  // The canonical label of a registered combination ("⌘⇧V").
  static QString label(quint32 keyCode, quint32 modifiers);

Q_SIGNALS:
  void registrationFailed(olvu::GlobalHotKeyAction action, const QString& label,
                          olvu::HotKeyRegistrationFailure reason);

private:
  struct Registration {
    GlobalHotKeyAction action;
    quint32 keyCode;
    quint32 modifiers;
  };
  using Combination = QPair<quint32, quint32>;

  void onGrabbed(quint32 id);
  void onGrabFailed(quint32 id, HotKeyGrabFailure reason);
  void onPressed(quint32 id, quint32 serverTime, qint32 againAfterLetGo);
  void refuse(const Registration& registration, HotKeyRegistrationFailure reason);
  void trigger(GlobalHotKeyAction action, const QString& source, quint32 serverTime,
               std::optional<std::chrono::milliseconds> againAfterLetGo);

  GlobalHotKeys* hotKeys_;
  Clock& clock_;
  QMap<quint32, Registration> registrations_; // asked for or held, by id
  QMap<Combination, quint32> idByCombination_;
  QMap<quint32, GlobalHotKeyAction> actionByHotKeyID_;
  quint32 nextHotKeyID_ = 1;
  QMetaObject::Connection eventHandler_;
  UnregisteredHotKeyActions unregistered_;
  std::array<std::optional<InputMoment>, kGlobalHotKeyActions.size()> lastTrigger_;
  quint32 lastTriggerServerTime_ = 0;
};

} // namespace olvu
