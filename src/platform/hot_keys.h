#pragma once

#include <QObject>
#include <QtGlobal>

namespace olvu {

// Why the desktop refused a global hot key.
enum class HotKeyGrabFailure {
  Taken, // another client holds the combination
  NoKey, // the current keymap cannot type the key
};

// Desktop-wide key combinations for Olvu: each grab is asked for under an id of the caller's
// and answered, later and on the GUI thread, by `grabbed` or `grabFailed` with that id. A
// refused grab keeps nothing. Presses of a grabbed combination arrive as `pressed`. GUI
// thread; the backend never makes its caller wait for the display server.
class GlobalHotKeys : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  ~GlobalHotKeys() override = default;

  // Releases every grab. Nothing about the released grabs (answers, presses) is reported
  // after this returns, so the ids may be used again at once.
  virtual void unregisterAll() = 0;
  // Grabs the key with virtual key code `keyCode` (virtual_key_codes.h) with exactly the
  // modifiers `modifierFlags` (ShortcutModifierFlag, global mapping), whatever the lock keys.
  virtual void registerHotKey(quint32 id, quint32 keyCode, quint32 modifierFlags) = 0;

Q_SIGNALS:
  void grabbed(quint32 id);
  // Also for a grab that was held and is lost when the keymap changed.
  void grabFailed(quint32 id, olvu::HotKeyGrabFailure reason);
  // `serverTime`: the display server's time of the press (0 when it has none), which an
  // activation request that follows the press carries. `againAfterLetGo`: when the keys of
  // the same combination's press were all let go just before this press's keys went down,
  // how long after (ms, by the server's times); -1 otherwise or when the backend cannot tell.
  void pressed(quint32 id, quint32 serverTime, qint32 againAfterLetGo);
};

} // namespace olvu
