/*
 * Turns one key press into one command, testing the open modes from the innermost out, so that
 * Escape ends an open mode before it can mean cancel.
 */
#include "screenshot/editor/editor_keys.h"

#include "platform/virtual_key_codes.h"

namespace olvu {

EditorKeyCommand editorKeyCommand(const HotKeyEvent& event, const EditorKeyContext& context) {
  using enum EditorKeyCommand;
  if (!event.isKeyDown) return passOn;
  const quint32 key = event.keyCode;
  const bool esc = key == VirtualKeyCode::kEscape;
  const bool enter = key == VirtualKeyCode::kReturn || key == VirtualKeyCode::kKeypadEnter;
  const bool command = event.modifierFlags & ShortcutModifierFlag::kCommand;
  const bool shift = event.modifierFlags & ShortcutModifierFlag::kShift;
  // This level and the next two return for every key, so Delete or Ctrl+Z pressed in them passes
  // on instead of changing annotations.
  if (context.sizeEditorOpen) return esc ? closeSizeEditor : enter ? commitSize : passOn;
  if (context.translationActive) return esc ? dismissTranslation : passOn;
  if (context.typingText) return esc ? cancelText : (enter && command) ? commitText : passOn;
  // Claims Escape alone: Enter with the picker open falls through, and saves unless a marker is
  // being edited.
  if (esc && context.emojiPickerOpen) return closeEmojiPicker;
  if (context.editingMarker) return (esc || enter) ? endMarkerEditing : passOn;
  if (esc) return cancel;
  if (enter) return save;
  if (key == VirtualKeyCode::kDelete || key == VirtualKeyCode::kForwardDelete)
    return deleteSelection;
  if (command &&
      event.charactersIgnoringModifiers.compare(QStringLiteral("z"), Qt::CaseInsensitive) == 0)
    return shift ? redo : undo;
  return passOn;
}

} // namespace olvu
