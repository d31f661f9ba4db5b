#include "app/area_features.h"

#include "app/app_model.h"

namespace olvu {

AreaFeatures::AreaFeatures(const AppModelEnvironment& environment)
    : notebook(*environment.defaults, *environment.clock, environment.workspace,
               environment.panelWindowSystem),
      stack(environment.panelWindowSystem, environment.globalPointerMonitor, *environment.clock) {}

} // namespace olvu
