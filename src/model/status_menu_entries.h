#pragma once

#include <array>

namespace olvu {

// The entries of the status item's menu, in order: their source texts and object names. The
// menu is built from them, and the guide draws the same menu from them.
struct StatusMenuEntry {
  const char* title;
  const char* objectName;
  bool separatorBefore = false;
};

inline constexpr std::array<StatusMenuEntry, 6> kStatusMenuEntries{{
    {"粘贴栏", "status-menu-stack"},
    {"截图", "status-menu-screenshot"},
    {"便笺", "status-menu-note"},
    {"呼唤Olvu", "status-menu-pet"},
    {"偏好设置", "status-menu-preferences"},
    {"退出", "status-menu-quit", true},
}};
// The entry that opens the settings window.
inline constexpr int kStatusMenuPreferencesIndex = 4;

} // namespace olvu
