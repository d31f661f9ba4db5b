/*
 * Tells whether a key event is the preview's delete or pin shortcut, ignoring releases and
 * auto-repeats.
 */
#include "quickpaste/browser/preview_keys.h"

namespace olvu::PreviewKeys {
namespace {

// Parsed once, on first use. The result is dereferenced unchecked, so the literal must stay one
// that parse accepts.
const HotKeyOption& fallbackDelete() {
  static const HotKeyOption option = *HotKeyOption::parse(QStringLiteral("⌘⌫"));
  return option;
}

} // namespace

bool isDelete(const HotKeyEvent& event, const QString& deleteShortcut) {
  if (!event.isKeyDown || event.isRepeat) return false;
  const std::optional<HotKeyOption> parsed = HotKeyOption::parse(deleteShortcut);
  return (parsed ? *parsed : fallbackDelete()).matches(event);
}

bool isPin(const HotKeyEvent& event) {
  static const HotKeyOption option = *HotKeyOption::parse(QStringLiteral("⌘H"));
  return event.isKeyDown && !event.isRepeat && option.matches(event);
}

} // namespace olvu::PreviewKeys
