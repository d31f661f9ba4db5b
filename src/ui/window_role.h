#pragma once

#include <QVariant>
#include <QWidget>

namespace olvu {

// Top-level windows say what they are through a dynamic property, so that code deciding
// about clicks (a floating panel's outside-click test) need not know their classes.
namespace WindowRole {
inline constexpr char kProperty[] = "olvuWindowRole";
inline constexpr char kSettings[] = "settings";
inline constexpr char kColourPanel[] = "colour-panel";
inline constexpr char kKeyablePanel[] = "keyable-panel";
// Sits on a summoned panel as part of it (the perched pet and its paws): a press on it is
// no outside click.
inline constexpr char kPanelAttachment[] = "panel-attachment";

// A window that handles its own keys while it has the keyboard (the recognised-text panel):
// the QuickPaste panel's application-wide key routing leaves its keys alone.
inline constexpr char kOwnKeysProperty[] = "olvuOwnKeys";

inline void set(QWidget& window, const char* role) {
  window.setProperty(kProperty, role);
}
inline QString of(const QWidget* window) {
  return window ? window->property(kProperty).toString() : QString();
}
inline void setKeepsOwnKeys(QWidget& window) {
  window.setProperty(kOwnKeysProperty, true);
}
inline bool keepsOwnKeys(const QWidget* window) {
  return window && window->property(kOwnKeysProperty).toBool();
}
} // namespace WindowRole

} // namespace olvu
