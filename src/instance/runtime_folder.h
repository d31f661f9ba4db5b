#pragma once

#include <string>

namespace olvu::instance {

// The app's bundle identifier: the name of its folders under the XDG base folders.
inline constexpr const char* kBundleIdentifier = "com.brinmoor.olvu";

// The folder that holds the running instance's lock and socket, by the rule the app makes it
// with (AppPaths::runtime): <id> under $XDG_RUNTIME_DIR when that names a writable folder,
// else "runtime" in the app's cache folder. Only computed: nothing is made, so a launch that
// finds nothing there simply starts the app.
std::string runtimeFolder();

} // namespace olvu::instance
