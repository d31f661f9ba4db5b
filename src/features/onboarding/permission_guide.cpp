/*
 * Supplies the guide card's text, resting place and entrance as functions that depend only on
 * their arguments.
 */
#include "features/onboarding/permission_guide.h"

#include <algorithm>

namespace olvu::PermissionGuide {

QString instruction(PermissionGuidePanel panel) {
  switch (panel) {
  case PermissionGuidePanel::Accessibility:
    return QStringLiteral("请将下方的Olvu拖放至上方列表以开通辅助功能权限。");
  case PermissionGuidePanel::FullDiskAccess:
    return QStringLiteral("将 Olvu 拖到上方列表，或在列表中打开 Olvu 开关以允许完全磁盘访问。");
  case PermissionGuidePanel::ScreenRecording:
    return QStringLiteral("将 Olvu 拖到上方列表，或在列表中打开 Olvu 开关以允许屏幕录制。");
  }
  return {};
}

// For a window at 100,100 sized 800 by 600 on a 1920 by 1080 area at 0,0, x is 500 - 280 = 220 and
// y is 700 - 18 - 132 = 550.
QPoint anchoredOrigin(const QRect& window, const QRect& visible) {
  const int w = kCardSize.width();
  const int h = kCardSize.height();
  const int centreX = window.x() + window.width() / 2;
  const int x = std::min(std::max(centreX - w / 2, visible.left() + kMargin),
                         visible.x() + visible.width() - w - kMargin);
  const int bottom = window.y() + window.height();
  const int y = std::max(std::min(bottom - 18 - h, visible.y() + visible.height() - kMargin - h),
                         visible.top() + kMargin);
  return QPoint(x, y);
}

FlyIn flyIn(const std::optional<QRect>& source, const QRect& target) {
  // An empty rectangle counts as no source, so the card then starts 18 below its target.
  if (source && !source->isEmpty()) return {*source, 280};
  return {target.translated(0, 18), 220};
}

} // namespace olvu::PermissionGuide
