#pragma once

#include "screenshot/editor/editor_model.h"

#include <QList>

#include <optional>

namespace olvu {

// The editor's unlimited undo: each undoable change records the state before it; undo and
// redo trade whole snapshots with the current state.
class EditorHistory {
public:
  // Before a change: `before` becomes the newest undo step and redo is forgotten.
  void record(const EditorSnapshot& before);
  // The state to restore, with `current` kept for redo; none when there is nothing to undo.
  std::optional<EditorSnapshot> undo(const EditorSnapshot& current);
  std::optional<EditorSnapshot> redo(const EditorSnapshot& current);

  bool canUndo() const { return !undo_.isEmpty(); }
  bool canRedo() const { return !redo_.isEmpty(); }
  qsizetype undoCount() const { return undo_.size(); }
  qsizetype redoCount() const { return redo_.size(); }

private:
  QList<EditorSnapshot> undo_;
  QList<EditorSnapshot> redo_;
};

} // namespace olvu
