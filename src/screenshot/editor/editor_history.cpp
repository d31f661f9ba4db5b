/*
 * Two stacks of whole editor states, newest last: each undo or redo pops one and pushes the
 * caller's current state on the other.
 */
#include "screenshot/editor/editor_history.h"

namespace olvu {

void EditorHistory::record(const EditorSnapshot& before) {
  undo_.append(before);
  redo_.clear();
}

std::optional<EditorSnapshot> EditorHistory::undo(const EditorSnapshot& current) {
  // With nothing to undo, `current` is not stored and redo stays as it was.
  if (undo_.isEmpty()) return std::nullopt;
  EditorSnapshot restored = undo_.takeLast();
  redo_.append(current);
  return restored;
}

std::optional<EditorSnapshot> EditorHistory::redo(const EditorSnapshot& current) {
  if (redo_.isEmpty()) return std::nullopt;
  EditorSnapshot restored = redo_.takeLast();
  undo_.append(current);
  return restored;
}

} // namespace olvu
