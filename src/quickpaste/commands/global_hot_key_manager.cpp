/*
 * Carries a shortcut from registration to callback. registerCarbonHotKey files the combination
 * under a fresh id and asks the desktop for it; onGrabbed then makes the id live, while
 * onGrabFailed takes it out again and reports it. A press reaches onPressed, which looks up the
 * live id, and trigger drops the second half of a double press before calling the action's
 * callback. Presses are heard only between installEventHandlerIfNeeded and unregisterHotKeys,
 * whereas grab answers are heard for the manager's whole life.
 */
#include "quickpaste/commands/global_hot_key_manager.h"

#include "foundation/clock.h"
#include "model/hot_key_option.h"
#include "platform/hot_keys.h"
#include "platform/virtual_key_codes.h"
#include "quickpaste/commands/hot_key_double_press.h"

namespace olvu {

GlobalHotKeyManager::GlobalHotKeyManager(GlobalHotKeys* hotKeys, Clock& clock, QObject* parent)
    : QObject(parent), hotKeys_(hotKeys), clock_(clock) {
  if (!hotKeys_) return;
  connect(hotKeys_, &GlobalHotKeys::grabbed, this, &GlobalHotKeyManager::onGrabbed);
  connect(hotKeys_, &GlobalHotKeys::grabFailed, this, &GlobalHotKeyManager::onGrabFailed);
}

GlobalHotKeyManager::~GlobalHotKeyManager() = default;

QString GlobalHotKeyManager::label(quint32 keyCode, quint32 modifiers) {
  HotKeyOption option;
  option.modifiers = modifiers;
  // A code with no known key is shown as its decimal number.
  const auto key = virtualKeyForCode(keyCode);
  return HotKeyOption::modifierSymbolString(option.modifierFlags()) +
         (key ? QString::fromUtf16(key->text) : QString::number(keyCode));
}

void GlobalHotKeyManager::unregisterHotKeys() {
  if (hotKeys_) hotKeys_->unregisterAll();
  registrations_.clear();
  idByCombination_.clear();
  actionByHotKeyID_.clear();
  unregistered_.clear();
  // Numbering starts over, so the tables above must be empty by now, or an old entry would answer
  // to a new id. The times of the last presses stay, so a press just after a new registration is
  // still measured against the one before it.
  nextHotKeyID_ = 1;
  disconnect(eventHandler_);
  eventHandler_ = {};
}

void GlobalHotKeyManager::installEventHandlerIfNeeded() {
  if (eventHandler_ || !hotKeys_) return;
  eventHandler_ = connect(hotKeys_, &GlobalHotKeys::pressed, this, &GlobalHotKeyManager::onPressed);
}

void GlobalHotKeyManager::registerCarbonHotKey(quint32 keyCode, quint32 modifiers,
                                               GlobalHotKeyAction action) {
  // Taken before the duplicate check: if the second of three registrations is a duplicate, the
  // desktop is asked for ids 1 and 3.
  const quint32 id = nextHotKeyID_++;
  const Registration registration{action, keyCode, modifiers};
  const Combination combination{keyCode, modifiers};
  // The desktop hands a combination to one grab only; a second action on it would never fire.
  if (idByCombination_.contains(combination)) {
    refuse(registration, HotKeyRegistrationFailure::Duplicate);
    return;
  }
  if (!hotKeys_) return;
  // Filed before the desktop is asked, so that an answer given during the call already finds the
  // id.
  registrations_.insert(id, registration);
  idByCombination_.insert(combination, id);
  HotKeyOption option;
  option.modifiers = modifiers;
  hotKeys_->registerHotKey(id, keyCode, option.modifierFlags());
}

void GlobalHotKeyManager::onGrabbed(quint32 id) {
  const auto it = registrations_.constFind(id);
  if (it == registrations_.cend()) return;
  actionByHotKeyID_.insert(id, it->action);
}

void GlobalHotKeyManager::onGrabFailed(quint32 id, HotKeyGrabFailure reason) {
  const auto it = registrations_.constFind(id);
  if (it == registrations_.cend()) return;
  const Registration registration = *it;
  registrations_.erase(it);
  // Frees the combination, so a later registration of it is tried and not refused as a duplicate.
  idByCombination_.remove({registration.keyCode, registration.modifiers});
  actionByHotKeyID_.remove(id);
  refuse(registration, reason == HotKeyGrabFailure::Taken ? HotKeyRegistrationFailure::Taken
                                                          : HotKeyRegistrationFailure::NoKey);
}

void GlobalHotKeyManager::refuse(const Registration& registration,
                                 HotKeyRegistrationFailure reason) {
  // An action refused for two combinations is listed once but signalled twice.
  if (!unregistered_.contains(registration.action)) unregistered_.append(registration.action);
  Q_EMIT registrationFailed(registration.action,
                            label(registration.keyCode, registration.modifiers), reason);
}

void GlobalHotKeyManager::onPressed(quint32 id, quint32 serverTime, qint32 againAfterLetGo) {
  const auto it = actionByHotKeyID_.constFind(id);
  if (it == actionByHotKeyID_.cend()) return;
  trigger(*it, QStringLiteral("carbon id=%1").arg(id), serverTime,
          againAfterLetGo < 0 ? std::nullopt
                              : std::optional(std::chrono::milliseconds(againAfterLetGo)));
}

void GlobalHotKeyManager::trigger(GlobalHotKeyAction action, const QString& source,
                                  quint32 serverTime,
                                  std::optional<std::chrono::milliseconds> againAfterLetGo) {
  const std::chrono::milliseconds now = clock_.monotonic();
  // The enumerator's value is the index, so a new action must also go into kGlobalHotKeyActions,
  // which sets the array's size.
  auto& last = lastTrigger_[std::size_t(action)];
  const InputMoment press{now, serverTime};
  // A press handled late (the GUI thread was busy showing the panel the first press asked
  // for) is still the quick second press the server's times say it was.
  if (last && isSecondOfDoublePress(*last, press, againAfterLetGo)) return;
  // Set before the callback runs, which can then read lastTriggerServerTime. With presses at 0,
  // 200 and 400 ms, the one at 200 is dropped and the one at 400, measured from 0, gets here
  // unless its let-go gap rules it out.
  last = press;
  lastTriggerServerTime_ = serverTime;
  const auto run = [](const std::function<void()>& callback) {
    if (callback) callback();
  };
  switch (action) {
  case GlobalHotKeyAction::QuickPaste:
    if (onQuickPaste) onQuickPaste(source);
    break;
  case GlobalHotKeyAction::FullscreenClipboard:
    run(onFullscreenClipboard);
    break;
  case GlobalHotKeyAction::Stack:
    run(onStack);
    break;
  case GlobalHotKeyAction::Screenshot:
    run(onScreenshot);
    break;
  case GlobalHotKeyAction::Note:
    run(onNote);
    break;
  case GlobalHotKeyAction::RecentApplications:
    run(onRecentApplications);
    break;
  case GlobalHotKeyAction::QuickPasteLock:
    run(onQuickPasteLock);
    break;
  }
}

} // namespace olvu
