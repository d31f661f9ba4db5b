/*
 * Feeds sequences of key events to a ControlAloneWatcher and checks whether it reports Control as
 * held with no other key down. Events arrive by two routes, Qt key events and the desktop's raw X
 * key codes, and both feed the same answer. The table tests replay a sequence on a new watcher and
 * look at the final state alone. The last two tests keep one watcher alive to count its
 * heldChanged signals and to check what reset() forgets.
 */
#include "quickpaste/panel/control_alone_watcher.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// A Qt key, or with `raw` an X key code from the desktop's raw events.
struct Key {
  bool press;
  int key;
  Qt::KeyboardModifiers modifiers;
  bool raw = false;
};

// A new watcher per sequence means no key is left down from the row before. Only the state after
// the last event counts, so a sequence may pass through other states on its way.
bool heldAfter(const QList<Key>& keys) {
  ControlAloneWatcher watcher;
  for (const Key& k : keys) {
    if (k.raw && k.press)
      watcher.rawKeyPressed(quint32(k.key), k.modifiers);
    else if (k.raw)
      watcher.rawKeyReleased(quint32(k.key), k.modifiers);
    else if (k.press)
      watcher.keyPressed(k.key, k.modifiers);
    else
      watcher.keyReleased(k.key, k.modifiers);
  }
  return watcher.isHeld();
}

struct Row {
  const char* name;
  QList<Key> keys;
  bool held;
};

void expectRows(const QList<Row>& rows) {
  for (const Row& row : rows) {
    // Names the row in a failure, since the expectation itself is shared by the whole table.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(heldAfter(row.keys), row.held);
  }
}

TEST(ControlAloneWatcher, HoldsOnlyWhileControlIsTheOnlyKeyDown) {
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  // Modifiers can lag behind or run ahead of the keys. X11 reports the state before the press, so
  // Control's own press may arrive without ControlModifier and must still count. In the other
  // direction, releasing A with no modifiers shows that Control is up, although its release never
  // came.
  expectRows({
      {"control pressed", {{true, Qt::Key_Control, ctrl}}, true},
      {"control pressed, modifiers not yet updated", {{true, Qt::Key_Control, {}}}, true},
      {"control repeats", {{true, Qt::Key_Control, ctrl}, {true, Qt::Key_Control, ctrl}}, true},
      {"control released", {{true, Qt::Key_Control, ctrl}, {false, Qt::Key_Control, {}}}, false},
      {"control with shift held", {{true, Qt::Key_Control, ctrl | Qt::ShiftModifier}}, false},
      {"another key while held", {{true, Qt::Key_Control, ctrl}, {true, Qt::Key_C, ctrl}}, false},
      {"shift added while held",
       {{true, Qt::Key_Control, ctrl}, {true, Qt::Key_Shift, ctrl | Qt::ShiftModifier}},
       false},
      {"a key released after control went up by itself",
       {{true, Qt::Key_Control, ctrl}, {false, Qt::Key_A, {}}},
       false},
      {"a plain key", {{true, Qt::Key_A, {}}}, false},
  });
}

// The desktop's raw keys, whichever window has the keyboard: X key codes (37 and 105 are the
// two Control keys, 38 "a"), the modifiers held besides the key.
TEST(ControlAloneWatcher, RawKeysFromAnyWindowCountTheSame) {
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  // The last field marks the event as raw, which sends it to rawKeyPressed() or rawKeyReleased()
  // in heldAfter().
  const auto down = [](int code, Qt::KeyboardModifiers modifiers = {}) {
    return Key{true, code, modifiers, true};
  };
  const auto up = [](int code, Qt::KeyboardModifiers modifiers = {}) {
    return Key{false, code, modifiers, true};
  };
  // Here the watcher has to remember which codes are down: with 38 pressed first, 37 doesn't count
  // as alone even though no modifier tells of it. Shift is the opposite case, known only from the
  // modifiers. After 37 and 105 go down and 105 comes up, the answer is no although 37 is still
  // down.
  expectRows({
      {"left control", {down(37)}, true},
      {"right control, the server already counting it", {down(105, ctrl)}, true},
      {"control repeats", {down(37), down(37, ctrl)}, true},
      {"control released", {down(37), up(37)}, false},
      {"a key while held", {down(37), down(38, ctrl)}, false},
      {"a key held before control", {down(38), down(37)}, false},
      {"shift held before the panel saw it", {down(37, Qt::ShiftModifier)}, false},
      {"control again after the other key went up",
       {down(37), down(38, ctrl), up(38, ctrl), up(37), down(37)},
       true},
      {"the other control key released", {down(37), down(105, ctrl), up(105, ctrl)}, false},
      {"a plain key", {down(38)}, false},
  });
}

// Both routes report the same press: the answer is the same whichever comes first.
TEST(ControlAloneWatcher, BothRoutesTellTheSame) {
  for (const bool rawFirst : {false, true}) {
    ControlAloneWatcher watcher;
    QSignalSpy changes(&watcher, &ControlAloneWatcher::heldChanged);
    const auto control = [&] {
      // When the raw event comes first its modifiers don't include Control yet; when it comes
      // second they do. Both forms must be accepted as the same press.
      if (rawFirst) watcher.rawKeyPressed(37, {});
      watcher.keyPressed(Qt::Key_Control, Qt::ControlModifier);
      if (!rawFirst) watcher.rawKeyPressed(37, Qt::ControlModifier);
    };
    control();
    EXPECT_TRUE(watcher.isHeld());
    watcher.keyPressed(Qt::Key_V, Qt::ControlModifier);
    watcher.rawKeyPressed(55, Qt::ControlModifier);
    EXPECT_FALSE(watcher.isHeld());
    // One change to held and one back. The second route's report of a press already seen must not
    // signal again.
    EXPECT_EQ(changes.size(), 2);
    // No release was fed for the keys pressed above, so without the reset they would still count
    // as down and Control would not be alone.
    watcher.reset();
    control();
    EXPECT_TRUE(watcher.isHeld()) << "the reset forgot the keys that were down";
  }
}

TEST(ControlAloneWatcher, AnnouncesChangesOnceAndClearsOnReset) {
  ControlAloneWatcher watcher;
  QSignalSpy changes(&watcher, &ControlAloneWatcher::heldChanged);
  watcher.keyPressed(Qt::Key_Control, Qt::ControlModifier);
  watcher.keyPressed(Qt::Key_Control, Qt::ControlModifier);
  watcher.reset();
  watcher.reset();
  // Four calls give two signals: the repeated press and the second reset change nothing. The
  // assertion stops the test here, because the next lines index both entries.
  ASSERT_EQ(changes.size(), 2);
  EXPECT_TRUE(changes[0][0].toBool());
  EXPECT_FALSE(changes[1][0].toBool());
}

} // namespace
} // namespace olvu
