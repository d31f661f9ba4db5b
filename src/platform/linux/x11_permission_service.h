#pragma once

#include "platform/permission_service.h"

#include <QHash>

#include <functional>
#include <memory>
#include <mutex>

namespace olvu {

class X11Connection;

// What an X11 session allows: posting keys needs XTEST, capturing the screen needs a root
// window whose pixels read back, listening to keys needs XInput2 2.0 or later, and every
// file the user may read is readable. A Wayland session (or no display) denies everything
// but the files, with its reason. The extensions do not change while Olvu runs, so those
// answers are probed once on first use, over a connection of our own; whether the root reads
// back is asked every time (the capture code keeps an answer for under a second and asks again
// after a denial). Any thread: one question at a time.
class X11PermissionService final : public PermissionService {
public:
  // `environment` reads a variable; by default the process environment.
  explicit X11PermissionService(std::function<QString(const char*)> environment = {});
  ~X11PermissionService() override;

  PermissionAnswer check(SystemPermission permission) const override;

  // The session's one answer, which the settings pages, the guide, the paste gate and the
  // keystroke poster all ask, so none of them disagrees with another.
  static X11PermissionService& session();

private:
  PermissionAnswer probe(SystemPermission permission) const;

  std::function<QString(const char*)> environment_;
  mutable std::mutex mutex_;
  mutable std::unique_ptr<X11Connection> x11_;
  mutable QHash<SystemPermission, PermissionAnswer> answers_;
};

} // namespace olvu
