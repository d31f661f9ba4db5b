/*
 * Builds the feature areas from the model's environment, handing each the parts it works with. The
 * defaults and the clock are dereferenced here, so both must be set beforehand.
 */
#include "app/area_features.h"

#include "app/app_model.h"
#include "app/app_model_environment.h"
#include "app/olvu_runtime_environment.h"

namespace olvu {

// `backup` has no initialiser: it is default-constructed between `stack` and `sync`, following the
// declaration order, and gets its services from installClipboardBackupFeature.
AreaFeatures::AreaFeatures(AppModel& model, const AppModelEnvironment& environment)
    : notebook(*environment.defaults, *environment.clock, environment.workspace,
               environment.panelWindowSystem),
      stack(environment.panelWindowSystem, environment.globalPointerMonitor, *environment.clock),
      sync(*environment.clock, environment.cloudMirror, environment.recordDesiredSyncProvider),
      lock({environment.passwordPrompt, environment.loginPasswordChecker,
            environment.loginPasswordPresence, environment.secretStore, environment.ownBundleId},
           *environment.clock),
      pinned(environment.panelWindowSystem),
      updates(environment.updater, *environment.defaults, *environment.clock,
              environment.wakeNotifier, !OlvuRuntimeEnvironment::isRunningTests()),
      reset(model, {environment.requestStoreResetOnNextLaunch, environment.scheduleRelaunch,
                    environment.terminate}) {}

} // namespace olvu
