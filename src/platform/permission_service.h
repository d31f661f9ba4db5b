#pragma once

#include <QString>

#include <functional>

namespace olvu {

// The grants Olvu asks the desktop about. On an X11 desktop none of them is a per-application
// switch: each is a property of the session (an X11 server with the right extension).
enum class SystemPermission {
  // Posting synthesised keystrokes into other applications (paste automation).
  PostKeyEvents,
  // Reading the screen's pixels (screenshots, the OCR capture).
  ScreenCapture,
  // Listening to the keyboard of the whole desktop (the stack panel's lone-Control trigger).
  ListenToKeys,
  // Reading every file the user may read (file search).
  FullDiskAccess,
};

// One answer: granted, or not with the reason a user can act on (already in Simplified
// Chinese, the interface's source language; callers look it up before showing it).
struct PermissionAnswer {
  bool granted = false;
  QString reason;

  static PermissionAnswer yes() { return {true, {}}; }
  static PermissionAnswer no(QString why) { return {false, std::move(why)}; }
  friend bool operator==(const PermissionAnswer&, const PermissionAnswer&) = default;
};

// What the session allows Olvu to do. Answers are cheap enough for a one-second poll on the
// GUI thread (the X11 backend caches what cannot change within a session); the screen capture
// asks from a worker thread. Any thread.
class PermissionService {
public:
  virtual ~PermissionService() = default;
  virtual PermissionAnswer check(SystemPermission permission) const = 0;
  bool isGranted(SystemPermission permission) const { return check(permission).granted; }
};

// The session itself: an X11 session unless Wayland is named by `WAYLAND_DISPLAY` or by
// `XDG_SESSION_TYPE`. `environment` reads a variable (empty when unset). Empty: an X11
// session; else the reason, shared by every permission.
QString x11SessionProblem(const std::function<QString(const char*)>& environment);

// The reasons the backends give, one text each.
namespace PermissionReason {
inline const QString kWaylandSession =
    QStringLiteral("当前是 Wayland 会话，Olvu 需要在 X11 会话中运行。");
inline const QString kNoDisplay = QStringLiteral("无法连接到 X11 显示服务。");
inline const QString kNoXTest = QStringLiteral("X11 服务缺少 XTEST 扩展，无法模拟按键。");
inline const QString kScreenUnreadable = QStringLiteral("无法读取屏幕内容。");
inline const QString kNoXInput2 = QStringLiteral("X11 服务缺少 XInput2（2.0 或更高版本）。");
} // namespace PermissionReason

} // namespace olvu
