/*
 * Turns each action and each refusal reason into a fixed string through a switch. Neither switch
 * has a default case, so a compiler that warns about unhandled enumerators can point at a new one
 * that has no name yet.
 */
#include "quickpaste/commands/global_hot_key_action.h"

namespace olvu {

QString globalHotKeyActionName(GlobalHotKeyAction action) {
  switch (action) {
  case GlobalHotKeyAction::QuickPaste:
    return QStringLiteral("quickPaste");
  case GlobalHotKeyAction::FullscreenClipboard:
    return QStringLiteral("fullscreenClipboard");
  case GlobalHotKeyAction::Stack:
    return QStringLiteral("stack");
  case GlobalHotKeyAction::Screenshot:
    return QStringLiteral("screenshot");
  case GlobalHotKeyAction::Note:
    return QStringLiteral("note");
  case GlobalHotKeyAction::RecentApplications:
    return QStringLiteral("recentApplications");
  case GlobalHotKeyAction::QuickPasteLock:
    return QStringLiteral("quickPasteLock");
  }
  // Reached just by a value that is no enumerator, such as one cast from an integer.
  return {};
}

QString hotKeyRegistrationFailureName(HotKeyRegistrationFailure reason) {
  switch (reason) {
  case HotKeyRegistrationFailure::Taken:
    return QStringLiteral("taken");
  case HotKeyRegistrationFailure::NoKey:
    return QStringLiteral("no-key");
  case HotKeyRegistrationFailure::Duplicate:
    return QStringLiteral("duplicate");
  }
  return {};
}

} // namespace olvu
