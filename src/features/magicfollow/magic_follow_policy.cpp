/*
 * Holds the rules of the dot as functions without state: the stored form of its lifetime, its
 * geometry, and the choice of paste target. A dot starts at `initialOrigin`, moves by
 * `followedOrigin` on each tick, and has arrived once `isSettled` holds. All three go through
 * `clampedOrigin`, so they agree on where the dot may rest.
 */
#include "features/magicfollow/magic_follow_policy.h"

#include "ui/interface_font.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace olvu {

namespace MagicFollowDurations {

std::optional<MagicFollowDuration> fromRaw(const QString& raw) {
  if (raw == QLatin1String("5")) return MagicFollowDuration::FiveSeconds;
  if (raw == QLatin1String("10")) return MagicFollowDuration::TenSeconds;
  if (raw == QLatin1String("20")) return MagicFollowDuration::TwentySeconds;
  if (raw == QLatin1String("always")) return MagicFollowDuration::Always;
  return std::nullopt;
}

// The inverse of `fromRaw`: each text returned here reads back as the same duration, so the two
// must change together.
QString raw(MagicFollowDuration duration) {
  switch (duration) {
  case MagicFollowDuration::FiveSeconds:
    return QStringLiteral("5");
  case MagicFollowDuration::TenSeconds:
    return QStringLiteral("10");
  case MagicFollowDuration::TwentySeconds:
    return QStringLiteral("20");
  case MagicFollowDuration::Always:
    break;
  }
  return QStringLiteral("always");
}

std::optional<double> lifetime(MagicFollowDuration duration) {
  switch (duration) {
  case MagicFollowDuration::FiveSeconds:
    return 5;
  case MagicFollowDuration::TenSeconds:
    return 10;
  case MagicFollowDuration::TwentySeconds:
    return 20;
  case MagicFollowDuration::Always:
    break;
  }
  return std::nullopt;
}

} // namespace MagicFollowDurations

namespace MagicFollowPolicy {

QFont pasteButtonFont() {
  return interfaceFont(16, QFont::DemiBold);
}

// The width is rounded up to a whole number before the padding: a title 50.3 wide gives 51 + 42 =
// 93, while one 30 wide gives 72 and is raised to 82.
QSizeF pasteButtonSize(const QString& title, const QFont& font) {
  const double w = QFontMetricsF(font).horizontalAdvance(title);
  return QSizeF(std::max(std::ceil(w) + 20 + 22, 82.0), kButtonHeight);
}

std::optional<double> remainingDuration(MagicFollowDuration duration, double activeElapsed) {
  const std::optional<double> life = MagicFollowDurations::lifetime(duration);
  if (!life) return std::nullopt;
  // The negated test also catches NaN, for which every comparison is false.
  if (!(activeElapsed >= 0)) return *life; // negative or not a number
  return std::max(*life - activeElapsed, 0.0);
}

// With an area from x 0 to 1000 and a panel 82 wide, an origin at 950 is pulled back to 918. For a
// panel 1200 wide the upper limit would be -200, so it is raised to the area's left edge, 0.
QPointF clampedOrigin(const QPointF& origin, const QRectF& visible, const QSizeF& size) {
  const double maxX = visible.x() + visible.width();
  const double maxY = visible.y() + visible.height();
  return QPointF(
      std::min(std::max(visible.x(), maxX - size.width()), std::max(visible.x(), origin.x())),
      std::min(std::max(visible.y(), maxY - size.height()), std::max(visible.y(), origin.y())));
}

QPointF initialOrigin(const QPointF& pointer, const QRectF& visible, const QSizeF& size) {
  return clampedOrigin(pointer + kPointerOffset, visible, size);
}

// With 100 to go, a tick moves the panel 4.5 and leaves 95.5; about half the way is left after 15
// ticks. The steps keep shrinking, so the end is told by `isSettled`, not by equality.
QPointF followedOrigin(const QPointF& origin, const QPointF& pointer, const QRectF& visible,
                       const QSizeF& size) {
  const QPointF target = pointer + kPointerOffset;
  return clampedOrigin(origin + (target - origin) * kEasing, visible, size);
}

// Measured to the clamped place, so a dot held back by a screen edge can settle too.
bool isSettled(const QPointF& origin, const QPointF& pointer, const QRectF& visible,
               const QSizeF& size) {
  const QPointF rest = initialOrigin(pointer, visible, size);
  return std::hypot(rest.x() - origin.x(), rest.y() - origin.y()) < kSettleDistance;
}

// An unclamped new dot has its centre 22.5 right of and 58 below the pointer, about 62 away, so it
// starts outside `kExpandDistance`.
double distanceToDot(const QPointF& origin, const QPointF& pointer) {
  const QPointF dot = origin + kDotCentre;
  return std::hypot(pointer.x() - dot.x(), pointer.y() - dot.y());
}

// The right edge is excluded, so a point on the border of two side-by-side displays belongs to the
// right one.
QRectF visibleFrameAt(const QList<DisplayInfo>& displays, const QPointF& point) {
  for (const DisplayInfo& display : displays) {
    const QRectF f = display.frame;
    // The top edge counts as inside, as a pointer there is on the display.
    if (point.x() >= f.x() && point.x() < f.x() + f.width() && point.y() >= f.y() &&
        point.y() <= f.y() + f.height())
      return display.visibleFrame;
  }
  for (const DisplayInfo& display : displays)
    if (display.isPrimary) return display.visibleFrame;
  return displays.isEmpty() ? QRectF(0, 0, 1000, 800) : displays.front().visibleFrame;
}

} // namespace MagicFollowPolicy

namespace MagicFollowPasteTargetPolicy {

std::optional<qint64>
selectedProcessID(const std::optional<MagicFollowPasteTargetSnapshot>& currentFrontmost,
                  const std::optional<MagicFollowPasteTargetSnapshot>& lastExternalFrontmost,
                  const std::optional<QString>& currentBundleIdentifier) {
  // Optionals compare by presence first: an application without an id qualifies when Olvu's own id
  // is known, and is refused when that is absent too.
  const auto qualifies = [&](const std::optional<MagicFollowPasteTargetSnapshot>& snapshot) {
    return snapshot && !snapshot->isTerminated &&
           snapshot->bundleIdentifier != currentBundleIdentifier;
  };
  if (qualifies(currentFrontmost)) return currentFrontmost->processIdentifier;
  if (qualifies(lastExternalFrontmost)) return lastExternalFrontmost->processIdentifier;
  return std::nullopt;
}

} // namespace MagicFollowPasteTargetPolicy
} // namespace olvu
