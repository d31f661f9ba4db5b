#pragma once

#include "model/raw_enum.h"

namespace olvu {

// Where the clipboard store lives: the local file only, or mirrored to the cloud.
enum class SyncProvider { Local, ICloud };
template <> struct RawEnumNames<SyncProvider> {
  static constexpr std::array names{"local", "icloud"};
};

// Leaving iCloud asks the user first.
constexpr bool requiresSwitchConfirmation(SyncProvider current, SyncProvider target) {
  return current == SyncProvider::ICloud && target != current;
}

// Whether the clipboard store must be reopened when `next` replaces `previous`.
constexpr bool requiresRelaunch(SyncProvider next, SyncProvider previous) {
  if (next == previous) return false;
  return next == SyncProvider::ICloud || previous == SyncProvider::ICloud;
}

} // namespace olvu
