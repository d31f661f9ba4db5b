/*
 * Works out eye offsets by plain arithmetic and keeps no state: the caller holds the followed
 * offset and passes it back into the next step. The looks for typing and showers replace or shrink
 * that offset only for drawing, so following resumes from where it was.
 */
#include "features/pet/desktop_pet_gaze.h"

#include <algorithm>
#include <cmath>

namespace olvu::DesktopPetGaze {

QRectF followArea(const QRectF& f) {
  const double padX = std::max(1.4 * f.width(), 120.0), padY = std::max(1.4 * f.height(), 120.0);
  return f.adjusted(-padX, -padY, padX, padY);
}

std::optional<QSizeF> step(const QSizeF& current, const QRectF& f, const QPointF& p, double dt) {
  if (!followArea(f).contains(p)) return std::nullopt;
  dt = std::clamp(dt, 0.0, 0.1);
  const double nx = (p.x() - f.center().x()) / std::max(1.15 * f.width(), 1.0);
  const double ny = (p.y() - f.center().y()) / std::max(0.8 * f.height(), 1.0);
  const double tx = std::clamp(nx, -1.0, 1.0);
  // The panel's space is y-up but a positive offset looks down, hence the minus sign.
  const double ty = -kMaxShiftY * std::clamp(ny, -1.0, 1.0);
  // At 1/60 s the eyes cover 0.32 of the remaining way: from 0 towards 1 they reach 0.32, then
  // about 0.54. The cap at 1 keeps a slow frame from overshooting.
  const double k = std::min(dt / (1.0 / 60) * 0.32, 1.0);
  return QSizeF(current.width() + k * (tx - current.width()),
                current.height() + k * (ty - current.height()));
}

QSizeF whileTyping(const QSizeF& gaze) {
  const double h = 0.18 * gaze.height();
  // Looking up leaves the plain bias of 1.82; looking fully down adds 0.18 × 2.45, giving about
  // 2.26.
  return {0.18 * gaze.width(),
          h < 0 ? kTypingDownwardBias : std::min(kTypingDownwardBias + h, kMaxShiftY)};
}

QSizeF whileFloatingEmoji(const DesktopPetFloatingEmojiEffect& effect, const QDateTime& now) {
  const double duration = std::max(effect.duration, 0.0);
  const double t = std::clamp(double(effect.startDate.msecsTo(now)) / 1000.0, 0.0, duration);
  const bool sparkle = effect.kind == DesktopPetFloatingEmojiEffectKind::Sparkle;
  const double sway = sparkle ? 0.72 : 0.92;
  const double up = sparkle ? -1.029 : -1.764;
  return {sway * std::sin(2.6 * t), std::max(up + 0.14 * std::cos(1.8 * t), -kMaxShiftY)};
}

QSizeF drawn(const DrawnInputs& in) {
  if (in.perched) return {0, 0};
  if (in.typing) return whileTyping(in.tracked);
  if (in.shower) return whileFloatingEmoji(*in.shower, in.now);
  return in.tracked;
}

bool worthWriting(const QSizeF& current, const QSizeF& next) {
  return std::abs(current.width() - next.width()) > kWriteThreshold ||
         std::abs(current.height() - next.height()) > kWriteThreshold;
}

} // namespace olvu::DesktopPetGaze
