#pragma once

#include <QString>

namespace olvu {

class Clock;
class CloudMirror;
class Preferences;

// What the store bootstrap works with, passed in so tests can point it at a temporary
// folder, private preference domains, a fake mirror and a manual clock.
struct StoreEnvironment {
  // The Application Support folder (before any debug subfolder).
  QString applicationSupport;
  QString bundleIdentifier;
  // Under the test runner the provider preferences record and read local only.
  bool runningTests = false;
  // Domain of "olvu.sync.customCategoryMigrationCompletedProvider".
  Preferences* standardDefaults = nullptr;
  // Domain of the provider keys: the standard domain, or the test runner's own suite.
  Preferences* syncDefaults = nullptr;
  CloudMirror* mirror = nullptr;
  Clock* clock = nullptr;
};

// The bundle identifier of a debug build, which keeps its stores apart.
inline constexpr const char* kDebugBundleIdentifier = "com.brinmoor.olvu.direct.debug";

} // namespace olvu

namespace olvu {

// The environment of the running app: Application Support from AppPaths and the standard
// preferences; under the test runner a folder "OlvuTests-<pid>" in the cache and the
// preference suite "com.brinmoor.olvu.tests.<pid>" instead.
StoreEnvironment applicationStoreEnvironment(bool runningTests, CloudMirror& mirror, Clock& clock);

} // namespace olvu
