#pragma once

#include <QString>

#include <optional>

namespace olvu::test {

// A small stand-in for the hot-key parser: modifier glyphs in any order, then one letter,
// digit, "Space" or "⌫"; labels list the glyphs as ⌃⌘⌥⇧. A letter needs a modifier.
std::optional<QString> fakeShortcutLabel(const QString& text);

} // namespace olvu::test
