/*
 * Builds the environment that the store code receives. It holds plain pointers and owns none of
 * their targets, so the mirror and the clock must outlive it and its copies.
 */
#include "store/store_environment.h"

#include "foundation/app_paths.h"
#include "foundation/preferences.h"

#include <QCoreApplication>

#include <memory>

namespace olvu {

StoreEnvironment applicationStoreEnvironment(bool runningTests, CloudMirror& mirror, Clock& clock) {
  StoreEnvironment environment;
  environment.bundleIdentifier = QString::fromLatin1(AppPaths::kBundleIdentifier);
  environment.standardDefaults = &Preferences::standard();
  environment.syncDefaults = &Preferences::standard();
  environment.mirror = &mirror;
  environment.clock = &clock;
  environment.runningTests = runningTests;
  environment.applicationSupport = AppPaths::applicationSupport();
  if (runningTests) {
    // The process id keeps test runs that overlap from sharing a folder or a suite.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // Under the cache rather than /tmp: private folders never get predictable /tmp names.
    environment.applicationSupport = AppPaths::caches() + QStringLiteral("/OlvuTests-") + pid;
    // Static because the environment keeps a bare pointer: the suite has to live on after this
    // function returns.
    static const auto suite =
        std::make_unique<Preferences>(QStringLiteral("com.brinmoor.olvu.tests.") + pid);
    environment.syncDefaults = suite.get();
  }
  return environment;
}

} // namespace olvu
