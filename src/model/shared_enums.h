#pragma once

#include "model/raw_enum.h"

namespace olvu {

// Where a chosen item goes: pasted into the application that was in front, or only put on
// the clipboard.
enum class PasteDestinationMode { ActiveApplication, Clipboard };
template <> struct RawEnumNames<PasteDestinationMode> {
  static constexpr std::array names{"activeApplication", "clipboard"};
};

// The system permissions the authorisation settings page shows.
enum class SettingsDebugPermissionKind { Accessibility, FullDiskAccess, ScreenRecording };
template <> struct RawEnumNames<SettingsDebugPermissionKind> {
  static constexpr std::array names{"accessibility", "fullDiskAccess", "screenRecording"};
};

} // namespace olvu
