#pragma once

#include "platform/key_runs.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_grab_modifiers.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>

#include <xcb/xcb.h>

#include <memory>
#include <mutex>

class QSocketNotifier;
struct _XCBKeySymbols;

namespace olvu {

// What the GUI thread asks of the hot-key thread, handed over in batches.
struct X11HotKeyCommand {
  enum class Kind { UnregisterAll, Register } kind = Kind::Register;
  quint64 generation = 0; // the registration round the command belongs to
  quint32 id = 0;
  quint32 keysym = 0;
  quint32 modifierFlags = 0; // ShortcutModifierFlag
};

// The commands waiting for the hot-key thread; the GUI thread appends, the thread takes all.
struct X11HotKeyQueue {
  std::mutex mutex;
  QList<X11HotKeyCommand> commands;
  bool drainPosted = false;
};

// The X side of the global hot keys, on its own thread with its own connection: grabs each
// registration on the root window for every keycode that types its keysym and every lock
// variant of its modifiers, reports refusals, turns key presses into ids and grabs everything
// again when the keyboard mapping changes. It follows the desktop's raw key presses and
// releases (keycodes and times only, nothing kept but the keys held now) to tell how soon a
// combination let go was pressed again (`KeyRuns`).
class X11HotKeyWorker final : public QObject {
  Q_OBJECT
public:
  explicit X11HotKeyWorker(std::shared_ptr<X11HotKeyQueue> queue);
  ~X11HotKeyWorker() override;

public Q_SLOTS:
  void start();
  // Carries out every queued command; all grabs of the batch go out before any answer is read.
  void drain();
  // Carries out what is queued and what the server has told so far (a keymap change made by
  // another client before the call included), with a round trip at the end.
  void settle();

Q_SIGNALS:
  void grabbed(quint64 generation, quint32 id);
  void grabFailed(quint64 generation, quint32 id, bool noKey);
  // `againAfterLetGo`: how long after its keys were all let go the combination was pressed
  // again (ms, by the server's times; -1 when this press does not follow straight on one of
  // the same combination, or the raw keys are not seen).
  void pressed(quint64 generation, quint32 id, quint32 serverTime, qint32 againAfterLetGo);

private:
  struct Registration {
    quint64 generation;
    quint32 id;
    quint32 keysym;
    quint32 modifierFlags;
    QList<xcb_keycode_t> keycodes; // held grabs
    quint16 mask = 0;
  };

  void processEvents();
  void sync();
  void handleEvent(xcb_generic_event_t* event);
  void readKeyboard();
  // Asks for the raw key presses and releases of every keyboard (XInput 2.2), when the server
  // has them.
  void watchRawKeys();
  // Grabs `registrations` (all of them at once) and keeps those the server granted.
  void grab(QList<Registration> registrations);
  void ungrab(const QSet<QPair<xcb_keycode_t, quint16>>& grabs);
  // Follows a keymap or modifier map change: what changed is grabbed anew, then released.
  void regrabAll();
  QList<xcb_keycode_t> keycodesFor(quint32 keysym) const;
  // The (keycode, modifier mask) grabs a registration takes under `modifiers`.
  static QSet<QPair<xcb_keycode_t, quint16>> grabsOf(const Registration& registration,
                                                     const X11GrabModifiers& modifiers);

  std::shared_ptr<X11HotKeyQueue> queue_;
  std::unique_ptr<X11Connection> x11_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  _XCBKeySymbols* keySymbols_ = nullptr;
  X11GrabModifiers modifiers_;
  uint8_t xkbFirstEvent_ = 0;
  uint8_t xinputOpcode_ = 0; // 0: no raw keys
  KeyRuns keyRuns_;
  QList<Registration> registrations_;
  QSocketNotifier* notifier_ = nullptr;
  bool mappingChanged_ = false;
};

} // namespace olvu
