#pragma once

#include <QStringList>

namespace olvu {

struct StoreEnvironment;

// Which of the stores on disk keep the launch from opening them: each existing store is
// opened alone, as the launch would open it (the legacy store through a copy, so it is never
// written). Moving only these aside keeps what still opens (the settings beside a damaged
// history, the history beside damaged settings).
namespace StoreOpenProbe {

// The stores that fail to open alone, in the order of `StoreLocations::managedStores`.
QStringList storesThatFailToOpen(const StoreEnvironment& environment);

// The stores to move aside so the next opening starts clean: those that fail to open, plus
// the legacy store when no settings or local store would stay (the launch would copy it in
// again), or every store when none fails alone (nothing tells which one kept the launch back).
QStringList storesToMoveAside(const StoreEnvironment& environment);

} // namespace StoreOpenProbe
} // namespace olvu
