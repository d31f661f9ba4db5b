/*
 * Turns shortcut text into a label for tests, or into no value when the text names no usable key.
 */
#include "shortcut_label_fixture.h"

namespace olvu::test {

std::optional<QString> fakeShortcutLabel(const QString& text) {
  static const QString glyphs = QStringLiteral("⌃⌘⌥⇧");
  QString prefix;
  // Walking the glyphs instead of the text fixes their order and drops repeats: "⇧⌘v" becomes
  // "⌘⇧V".
  for (const QChar glyph : glyphs) {
    if (text.contains(glyph)) prefix += glyph;
  }
  QString key = text;
  for (const QChar glyph : glyphs)
    key.remove(glyph);
  key = key.trimmed();
  if (key.compare(QStringLiteral("space"), Qt::CaseInsensitive) == 0) return prefix + "Space";
  if (key == QStringLiteral("⌫")) return prefix + key;
  if (prefix.isEmpty() || key.size() != 1 || !key.at(0).isLetterOrNumber()) return std::nullopt;
  return prefix + key.toUpper();
}

} // namespace olvu::test
