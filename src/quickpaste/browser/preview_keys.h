#pragma once

#include "model/hot_key_option.h"

#include <QString>

namespace olvu {

// The keys the preview window answers itself, from the panel's shortcut settings.
namespace PreviewKeys {

// The delete shortcut as stored; ⌘⌫ when the text does not parse. Matches a key down that
// is no auto-repeat, with exactly the shortcut's modifiers among ⇧ ⌃ ⌥ ⌘.
bool isDelete(const HotKeyEvent& event, const QString& deleteShortcut);
// ⌘H with no other modifier: pin the previewed item.
bool isPin(const HotKeyEvent& event);

} // namespace PreviewKeys
} // namespace olvu
