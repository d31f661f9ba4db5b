/*
 * Assembles the running app's environment from the caller's services and the process-wide clock
 * and preferences, holding plain pointers, so the services must outlive it.
 */
#include "app/app_model_environment.h"

#include "app/olvu_features.h"
#include "foundation/app_paths.h"
#include "foundation/clock.h"
#include "foundation/preferences.h"
#include "platform/screens.h"

#include <QCursor>

namespace olvu {

AppModelEnvironment defaultAppModelEnvironment(Workspace& workspace, Screens& screens,
                                               ClipboardMonitorPort& monitor,
                                               OlvuFeatures& features) {
  AppModelEnvironment env;
  env.clock = &Clock::system();
  env.defaults = &Preferences::standard();
  env.workspace = &workspace;
  env.screens = &screens;
  env.clipboardMonitor = &monitor;
  env.features = &features;
  env.ownBundleId = QString::fromLatin1(AppPaths::kBundleIdentifier);
  // Reads cursor and primary geometry at each call, so a changed screen layout counts at once;
  // Qt's top-left origin is converted to Olvu's bottom-left one.
  env.pointerLocation = [&screens]() -> std::optional<QPointF> {
    return ScreenSpace::fromQt(QPointF(QCursor::pos()), screens.primaryQtGeometry());
  };
  env.installsWelcomeItems = true;
  return env;
}

} // namespace olvu
