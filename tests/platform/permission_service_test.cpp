#include "platform/permission_service.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(PermissionService, WaylandIsDeniedThenNoDisplayThenAnUnreadableRoot) {
  struct Row {
    ScreenCaptureSessionFacts facts;
    bool granted;
    const char* reason;
  };
  const Row rows[] = {
      {{"x11", "", true, true}, true, ""},
      {{"", "", true, true}, true, ""},
      {{"wayland", "", true, true}, false, "wayland-session"},
      {{"Wayland", "", true, true}, false, "wayland-session"},
      {{"x11", "wayland-0", true, true}, false, "wayland-session"},
      {{"x11", "", false, false}, false, "no-x11-display"},
      {{"x11", "", true, false}, false, "root-unreadable"},
  };
  for (const Row& row : rows) {
    const auto answer = screenCaptureAccess(row.facts);
    EXPECT_EQ(answer.granted, row.granted);
    EXPECT_EQ(answer.reason, row.reason);
  }
}

} // namespace
} // namespace olvu
