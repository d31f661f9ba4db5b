/*
 * Records each call first, then answers a registration synchronously with one signal, `grabbed` or
 * `grabFailed`; successful grabs go into `held_`, which `press` searches.
 */
#include "platform/fake/fake_global_hot_keys.h"

namespace olvu {

void FakeGlobalHotKeys::unregisterAll() {
  calls_.append(unregisterCall());
  held_.clear();
}

void FakeGlobalHotKeys::registerHotKey(quint32 id, quint32 keyCode, quint32 modifierFlags) {
  calls_.append(registerCall(id, keyCode, modifierFlags));
  // Checked first, so a key that is both untypable and taken reports NoKey.
  if (untypable_.contains(keyCode)) {
    Q_EMIT grabFailed(id, HotKeyGrabFailure::NoKey);
    return;
  }
  const Combination combination{keyCode, modifierFlags};
  if (taken_.contains(combination)) {
    Q_EMIT grabFailed(id, HotKeyGrabFailure::Taken);
    return;
  }
  // Stored before the signal, so a slot that calls `press` already finds the grab; a repeated id
  // replaces its earlier combination.
  held_.insert(id, combination);
  Q_EMIT grabbed(id);
}

bool FakeGlobalHotKeys::press(quint32 keyCode, quint32 modifierFlags, quint32 serverTime,
                              qint32 againAfterLetGo) {
  // The desktop delivers a combination to the first grab of it.
  for (auto it = held_.cbegin(); it != held_.cend(); ++it) {
    // `held_` iterates by ascending id: if ids 2 and 5 hold the same combination, 2 gets the
    // press. Returning right after the signal avoids advancing an iterator that a slot may have
    // invalidated.
    if (it.value() == Combination{keyCode, modifierFlags}) {
      Q_EMIT pressed(it.key(), serverTime, againAfterLetGo);
      return true;
    }
  }
  return false;
}

} // namespace olvu
