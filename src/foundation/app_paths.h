#pragma once

#include "instance/runtime_folder.h"

#include <QString>

namespace olvu {

// The app's own container folders, named by the bundle identifier and honouring the XDG
// variables: Application Support = $XDG_DATA_HOME/com.brinmoor.olvu, Caches =
// $XDG_CACHE_HOME/com.brinmoor.olvu, preferences = $XDG_CONFIG_HOME/com.brinmoor.olvu.
// Each getter creates its folder with mode 0700 when missing.
namespace AppPaths {

inline constexpr const char* kBundleIdentifier = instance::kBundleIdentifier;

QString applicationSupport();
QString caches();
QString preferences();
// $XDG_RUNTIME_DIR when set and usable, else a private folder under the cache: the folder
// instance::runtimeFolder() names, which the launcher finds without Qt.
QString runtime();

// Creates `path` (and parents) and restricts it to the owner (0700). Returns false when the
// folder cannot be made.
bool ensurePrivateFolder(const QString& path);
// Creates the folders of `path` that are missing, each 0700 from the start (folders that
// exist keep their mode). False when one cannot be made or `path` is no folder.
bool makePrivatePath(const QString& path);

} // namespace AppPaths
} // namespace olvu
