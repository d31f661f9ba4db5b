/*
 * Checks two parts of the screenshot editor's keyboard handling. A table pairs key events with
 * editor contexts and expects one command per pair, which shows how modes that are open together
 * rank. The history test hands over the current snapshot on undo and redo and gets back the one to
 * show, so the caller holds the present state and the history holds what lies on either side of
 * it.
 */
#include "screenshot/editor/editor_history.h"
#include "screenshot/editor/editor_keys.h"

#include "platform/virtual_key_codes.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace olvu::test {
namespace {

// Builds a key press through the same Qt conversion for each row, so the modifiers go through
// fromQt too.
HotKeyEvent key(Qt::Key qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(QEvent::KeyPress, qtKey, modifiers);
  return HotKeyEvent::fromQt(event, KeyMappingContext::InApp);
}

TEST(EditorKeys, TheFirstBusyLevelDecides) {
  using enum EditorKeyCommand;
  const EditorKeyContext idle;
  // Typing is also on here, yet Escape must give closeSizeEditor and not cancelText: the size
  // editor outranks the text input.
  const EditorKeyContext size{.sizeEditorOpen = true, .typingText = true};
  const EditorKeyContext translating{.translationActive = true, .typingText = true};
  // Escape gives cancelText here, so typing outranks the open emoji picker. With the picker alone,
  // Return still saves.
  const EditorKeyContext typing{.typingText = true, .emojiPickerOpen = true};
  const EditorKeyContext emoji{.emojiPickerOpen = true};
  const EditorKeyContext marker{.editingMarker = true};
  struct Row {
    HotKeyEvent event;
    EditorKeyContext context;
    EditorKeyCommand expected;
  } rows[] = {
      {key(Qt::Key_Escape), size, closeSizeEditor},
      {key(Qt::Key_Enter, Qt::KeypadModifier), size, commitSize},
      {key(Qt::Key_Delete), size, passOn},
      {key(Qt::Key_Escape), translating, dismissTranslation},
      {key(Qt::Key_Return), translating, passOn},
      {key(Qt::Key_Escape), typing, cancelText},
      {key(Qt::Key_Return, Qt::ControlModifier), typing, commitText},
      {key(Qt::Key_Return), typing, passOn},
      {key(Qt::Key_Backspace), typing, passOn},
      {key(Qt::Key_Escape), emoji, closeEmojiPicker},
      {key(Qt::Key_Return), emoji, save},
      {key(Qt::Key_Escape), marker, endMarkerEditing},
      {key(Qt::Key_Return), marker, endMarkerEditing},
      {key(Qt::Key_Backspace), marker, passOn},
      {key(Qt::Key_Escape), idle, cancel},
      {key(Qt::Key_Return), idle, save},
      {key(Qt::Key_Enter, Qt::KeypadModifier), idle, save},
      {key(Qt::Key_Backspace), idle, deleteSelection},
      {key(Qt::Key_Delete), idle, deleteSelection},
      {key(Qt::Key_Z, Qt::ControlModifier), idle, undo},
      {key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier), idle, redo},
      {key(Qt::Key_Z), idle, passOn},
      {key(Qt::Key_Z, Qt::MetaModifier), idle, passOn},
      {key(Qt::Key_A, Qt::ControlModifier), idle, passOn},
  };
  int i = 0;
  for (const Row& row : rows)
    EXPECT_EQ(editorKeyCommand(row.event, row.context), row.expected) << i++;
  // The same Escape that cancels when pressed must do nothing on release, or one keystroke would
  // act twice.
  HotKeyEvent release = key(Qt::Key_Escape);
  release.isKeyDown = false;
  EXPECT_EQ(editorKeyCommand(release, idle), passOn);
}

TEST(EditorHistory, UndoAndRedoTradeWholeSnapshots) {
  EditorHistory history;
  const EditorSnapshot a{{0, 0, 100, 100}, {}};
  EditorSnapshot b{{0, 0, 100, 100}, {EditorAnnotation{.id = QUuid::createUuid()}}};
  const EditorSnapshot c{{10, 10, 90, 90}, b.annotations};
  // With nothing recorded both calls give no snapshot. The redo also shows that the failed undo
  // did not store its argument.
  EXPECT_FALSE(history.undo(a));
  EXPECT_FALSE(history.redo(a));
  // What is recorded is the state before a change, so c is not in the history until the first undo
  // hands it in.
  history.record(a); // a -> b
  history.record(b); // b -> c
  EXPECT_EQ(history.undo(c), b);
  EXPECT_EQ(history.undo(b), a);
  EXPECT_FALSE(history.canUndo());
  EXPECT_EQ(history.redo(a), b);
  // Both undos left c and b to redo. Taking b leaves c, and the next record drops it.
  EXPECT_EQ(history.redoCount(), 1);
  history.record(b); // a new change forgets what could be redone
  EXPECT_FALSE(history.canRedo());
  EXPECT_EQ(history.undoCount(), 2);
}

} // namespace
} // namespace olvu::test
