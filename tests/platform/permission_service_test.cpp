/*
 * Checks when the environment counts as a Wayland session, which is reported as a problem. Either
 * of two variables is enough, and the lookup is passed in, so the real environment plays no part.
 */
#include "platform/permission_service.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace olvu {
namespace {

TEST(PermissionService, AWaylandSessionIsNamedByEitherVariable) {
  struct Row {
    std::map<std::string, QString> environment;
    QString problem;
  };
  // Values are compared trimmed and without regard to case: " Wayland " counts, while a display
  // name of two spaces is the same as none.
  const Row rows[] = {
      {{{"XDG_SESSION_TYPE", "x11"}}, {}},
      {{}, {}},
      {{{"WAYLAND_DISPLAY", "  "}}, {}},
      {{{"XDG_SESSION_TYPE", "wayland"}}, PermissionReason::kWaylandSession},
      {{{"XDG_SESSION_TYPE", " Wayland "}}, PermissionReason::kWaylandSession},
      {{{"XDG_SESSION_TYPE", "x11"}, {"WAYLAND_DISPLAY", "wayland-0"}},
       PermissionReason::kWaylandSession},
  };
  for (const Row& row : rows) {
    const QString problem = x11SessionProblem([&](const char* name) {
      auto found = row.environment.find(name);
      return found == row.environment.end() ? QString() : found->second;
    });
    EXPECT_EQ(problem, row.problem);
  }
  // With no lookup function at all, no problem is reported.
  EXPECT_TRUE(x11SessionProblem({}).isEmpty());
}

} // namespace
} // namespace olvu
