#pragma once

#include <QList>
#include <QString>

#include <array>

namespace olvu {

// What a global hot key does, in registration order.
enum class GlobalHotKeyAction {
  QuickPaste,
  FullscreenClipboard,
  Stack,
  Screenshot,
  Note,
  RecentApplications,
  QuickPasteLock,
};

inline constexpr std::array<GlobalHotKeyAction, 7> kGlobalHotKeyActions{
    GlobalHotKeyAction::QuickPaste,     GlobalHotKeyAction::FullscreenClipboard,
    GlobalHotKeyAction::Stack,          GlobalHotKeyAction::Screenshot,
    GlobalHotKeyAction::Note,           GlobalHotKeyAction::RecentApplications,
    GlobalHotKeyAction::QuickPasteLock,
};

// The action's name in diagnostics ("quickPaste", "fullscreenClipboard", ...).
QString globalHotKeyActionName(GlobalHotKeyAction action);

// Why a global hot key is not registered.
enum class HotKeyRegistrationFailure {
  Taken,     // another program holds the combination
  NoKey,     // the keymap cannot type the key
  Duplicate, // an action registered before it in the same registration has the combination
};

// "taken", "no-key", "duplicate".
QString hotKeyRegistrationFailureName(HotKeyRegistrationFailure reason);

// The actions whose last registration was refused, in registration order.
using UnregisteredHotKeyActions = QList<GlobalHotKeyAction>;

} // namespace olvu
