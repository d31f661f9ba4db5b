#pragma once

#include "model/hot_key_option.h"

namespace olvu {

// What the editor is doing when a key arrives; the first matching level decides.
struct EditorKeyContext {
  bool sizeEditorOpen = false;
  bool translationActive = false;
  bool typingText = false;
  bool emojiPickerOpen = false;
  bool editingMarker = false;
};

enum class EditorKeyCommand {
  passOn,
  closeSizeEditor,
  commitSize,
  dismissTranslation,
  cancelText,
  commitText,
  closeEmojiPicker,
  endMarkerEditing,
  cancel,
  save,
  deleteSelection,
  undo,
  redo,
};

// The editor's key map over an in-app key event (⌘ is Ctrl there).
EditorKeyCommand editorKeyCommand(const HotKeyEvent& event, const EditorKeyContext& context);

} // namespace olvu
