/*
 * Answers permission questions by trying on the X server what each one needs. `check` is the
 * locked entry and keeps answers; `probe` looks at the session's environment, then the connection,
 * then makes the request that fits the permission. The connection is opened by the first question
 * that gets that far and reused afterwards. The lock is held through the whole probe, so a slow
 * server holds up other askers too.
 */
#include "platform/linux/x11_permission_service.h"

#include "platform/linux/x11_connection.h"

#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <cstring>

namespace olvu {
namespace {

// `qEnvironmentVariable` is overloaded; this wrapper gives `std::function` a single signature to
// take.
QString processEnvironment(const char* name) {
  return qEnvironmentVariable(name);
}

bool hasExtension(xcb_connection_t* c, const char* name) {
  // With a null error pointer xcb drops the error, so a failed request arrives as a null reply and
  // counts as absent.
  X11Reply<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(
      c, xcb_query_extension(c, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply && reply->present;
}

bool hasXTest(xcb_connection_t* c) {
  // Must come first: xcb shuts the connection down when a request is made for an extension the
  // server lacks, and later probes share this connection.
  if (!hasExtension(c, "XTEST")) return false;
  X11Reply<xcb_test_get_version_reply_t> version(
      xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr));
  return version != nullptr;
}

bool hasXInput2(xcb_connection_t* c) {
  if (!hasExtension(c, "XInputExtension")) return false;
  X11Reply<xcb_input_xi_query_version_reply_t> version(
      xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 0), nullptr));
  return version && version->major_version >= 2;
}

bool rootReadsBack(const X11Connection& x11) {
  xcb_screen_t* screen = x11.screen();
  if (!screen) return false;
  // One pixel of the root's corner, all planes; a refused grab gives a null reply.
  X11Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
      x11.get(), xcb_get_image(x11.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, 1, 1, ~0u),
      nullptr));
  return image && xcb_get_image_data_length(image.get()) > 0;
}

} // namespace

X11PermissionService::X11PermissionService(std::function<QString(const char*)> environment)
    : environment_(environment ? std::move(environment) : processEnvironment) {}

X11PermissionService::~X11PermissionService() = default;

X11PermissionService& X11PermissionService::session() {
  static X11PermissionService service;
  return service;
}

PermissionAnswer X11PermissionService::check(SystemPermission permission) const {
  std::lock_guard lock(mutex_);
  // Leaves before the cache, so this answer is neither looked up nor stored. The others are kept
  // whether they grant or deny.
  if (permission == SystemPermission::ScreenCapture) return probe(permission);
  auto cached = answers_.constFind(permission);
  if (cached != answers_.cend()) return *cached;
  PermissionAnswer answer = probe(permission);
  answers_.insert(permission, answer);
  return answer;
}

PermissionAnswer X11PermissionService::probe(SystemPermission permission) const {
  // Stands before the environment test because file access does not depend on a display.
  if (permission == SystemPermission::FullDiskAccess) return PermissionAnswer::yes();
  if (const QString problem = x11SessionProblem(environment_); !problem.isEmpty())
    return PermissionAnswer::no(problem);
  // A connection that failed to open stays here as well, so later questions meet the same invalid
  // one and are denied without another attempt.
  if (!x11_) x11_ = std::make_unique<X11Connection>();
  if (!x11_->isValid()) return PermissionAnswer::no(PermissionReason::kNoDisplay);
  switch (permission) {
  case SystemPermission::PostKeyEvents:
    return hasXTest(x11_->get()) ? PermissionAnswer::yes()
                                 : PermissionAnswer::no(PermissionReason::kNoXTest);
  case SystemPermission::ScreenCapture:
    return rootReadsBack(*x11_) ? PermissionAnswer::yes()
                                : PermissionAnswer::no(PermissionReason::kScreenUnreadable);
  case SystemPermission::ListenToKeys:
    return hasXInput2(x11_->get()) ? PermissionAnswer::yes()
                                   : PermissionAnswer::no(PermissionReason::kNoXInput2);
  case SystemPermission::FullDiskAccess:
    // Already answered at the top.
    break;
  }
  return PermissionAnswer::yes();
}

} // namespace olvu
