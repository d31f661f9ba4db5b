#include "quickpaste/panel/control_alone_watcher.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace olvu {
namespace {

struct Key {
  bool press;
  int key;
  Qt::KeyboardModifiers modifiers;
};

TEST(ControlAloneWatcher, HoldsOnlyWhileControlIsTheOnlyKeyDown) {
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const struct Row {
    const char* name;
    QList<Key> keys;
    bool held;
  } rows[] = {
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
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ControlAloneWatcher watcher;
    for (const Key& key : row.keys) {
      if (key.press)
        watcher.keyPressed(key.key, key.modifiers);
      else
        watcher.keyReleased(key.key, key.modifiers);
    }
    EXPECT_EQ(watcher.isHeld(), row.held);
  }
}

TEST(ControlAloneWatcher, AnnouncesChangesOnceAndClearsOnReset) {
  ControlAloneWatcher watcher;
  QSignalSpy changes(&watcher, &ControlAloneWatcher::heldChanged);
  watcher.keyPressed(Qt::Key_Control, Qt::ControlModifier);
  watcher.keyPressed(Qt::Key_Control, Qt::ControlModifier);
  watcher.reset();
  watcher.reset();
  ASSERT_EQ(changes.size(), 2);
  EXPECT_TRUE(changes[0][0].toBool());
  EXPECT_FALSE(changes[1][0].toBool());
}

} // namespace
} // namespace olvu
