#pragma once

#include "foundation/error.h"
#include "store/store_bootstrap.h"

#include <functional>

namespace olvu {

struct StoreEnvironment;

// The store work of a live provider switch, run off the GUI thread while the app still
// holds the store it switches away from. Only the target clipboard store is written: the
// source is read, and the target is built in a copy beside it that replaces it only once the
// merge was saved. The replaced target is kept aside until the new container opens, so a
// switch that fails anywhere after the copy began leaves both clipboard stores byte for byte
// as they were. Falling back to the local store (iCloud cannot be used) also puts the cloud
// store back.
namespace StoreProviderSwitch {

struct Hooks {
  // Runs after the merge into the copy was saved, before anything replaces the target; a
  // failure it answers aborts the switch there.
  std::function<Expected<void>()> beforeReplacingTarget;
};

Expected<StoreBootstrap::Result> switchActiveProvider(const StoreEnvironment& environment,
                                                      SyncProvider provider,
                                                      const Hooks& hooks = {});

} // namespace StoreProviderSwitch
} // namespace olvu
