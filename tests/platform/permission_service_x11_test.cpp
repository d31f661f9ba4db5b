/*
 * Checks what the X11 permission service answers for each of the listed permissions in two
 * sessions, made by handing it different environment lookups.
 */
#include "platform/linux/x11_permission_service.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(X11PermissionService, AnX11SessionGrantsEverythingAndAWaylandOneOnlyTheFiles) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs the private X server";
  const SystemPermission all[] = {SystemPermission::PostKeyEvents, SystemPermission::ScreenCapture,
                                  SystemPermission::ListenToKeys, SystemPermission::FullDiskAccess};
  // Passes on the real DISPLAY and hides everything else, so Wayland variables in the environment
  // of the test run cannot change the result.
  X11PermissionService x11([](const char* name) {
    return QByteArray(name) == "DISPLAY" ? qEnvironmentVariable(name) : QString();
  });
  for (SystemPermission permission : all) {
    EXPECT_EQ(x11.check(permission), PermissionAnswer::yes()) << int(permission);
    // Asked a second time because a repeated check must give the same answer as the first.
    EXPECT_EQ(x11.check(permission), PermissionAnswer::yes()) << int(permission);
  }
  X11PermissionService wayland([](const char* name) {
    return QByteArray(name) == "WAYLAND_DISPLAY" ? QStringLiteral("wayland-0") : QString();
  });
  for (SystemPermission permission : all) {
    // File access does not depend on the display session, so it stays granted under Wayland.
    const PermissionAnswer expected = permission == SystemPermission::FullDiskAccess
                                          ? PermissionAnswer::yes()
                                          : PermissionAnswer::no(PermissionReason::kWaylandSession);
    EXPECT_EQ(wayland.check(permission), expected) << int(permission);
  }
}

} // namespace
} // namespace olvu
