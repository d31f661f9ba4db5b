/*
 * Settles whether this process becomes the running instance, hands over to another or goes on
 * without a claim. Waiting comes before claiming, because the instance that started this one may
 * still hold the claim.
 */
#include "app/launch_hand_over.h"

#include "app/app_relauncher.h"
#include "app/olvu_runtime_environment.h"
#include "foundation/app_paths.h"
#include "platform/system_log.h"

namespace olvu {

LaunchHandOver LaunchHandOver::settle(const QStringList& arguments) {
  LaunchHandOver launch;
  // A relaunched instance first lets the one that started it finish ending.
  if (auto request = AppRelauncher::requestFromArguments(arguments)) {
    // Running out of patience is only logged; the claim below still decides the role.
    if (!AppRelauncher::waitForTurn(*request))
      SystemLog::warning(QStringLiteral("app"),
                         QStringLiteral("The previous instance is still running"));
  }
  // Tests get the defaults: no instance and both flags false.
  if (OlvuRuntimeEnvironment::isRunningTests()) return launch;
  auto instance = std::make_unique<SingleInstance>(AppPaths::runtime());
  switch (instance->claim()) {
  case SingleInstance::Role::Primary:
    launch.instance = std::move(instance);
    break;
  case SingleInstance::Role::Secondary:
    launch.handedOver = true;
    break;
  case SingleInstance::Role::Failed:
    launch.claimFailed = true;
    break;
  }
  return launch;
}

QStringList LaunchHandOver::arguments(int argc, char** argv) {
  QStringList list;
  // Starts at 0, so the program's own name is the first entry.
  for (int i = 0; i < argc; ++i)
    list << QString::fromLocal8Bit(argv[i]);
  return list;
}

} // namespace olvu
