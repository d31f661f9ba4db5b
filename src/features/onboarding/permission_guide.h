#pragma once

#include <QRect>
#include <QString>

#include <optional>

namespace olvu {

// The grants the permission guide walks a user through.
enum class PermissionGuidePanel { Accessibility, FullDiskAccess, ScreenRecording };

namespace PermissionGuide {

inline constexpr QSize kCardSize{560, 132};
inline constexpr int kMargin = 8;
// Where the guide sends the user: Olvu's own authorization page, which names what an X11
// session needs for each grant.
inline const QString kAuthorizationPage = QStringLiteral("authorization");
// How long a quit may relaunch Olvu: from the start of a guide, and after a grant.
inline constexpr int kRelaunchWindowSeconds = 300;
inline constexpr int kRelaunchAfterGrantSeconds = 30;

// The instruction on the card (a source text).
QString instruction(PermissionGuidePanel panel);

// The card's top-left corner for the followed window `window` on a screen whose free area is
// `visible` (top-down coordinates): centred on the window, its lower edge 18 pt above the
// window's, kept 8 pt inside the free area; on an area too small for it, its top-left margin
// wins.
QPoint anchoredOrigin(const QRect& window, const QRect& visible);

// Where the card flies in from and for how long: out of the clicked control when there is
// one (0.28 s), else rising 18 pt (0.22 s).
struct FlyIn {
  QRect start;
  int durationMs;
};
FlyIn flyIn(const std::optional<QRect>& source, const QRect& target);

} // namespace PermissionGuide

} // namespace olvu
