#pragma once

#include "features/pet/decorations/desktop_pet_floating_emoji_effect.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace olvu {

// Where the pet's eyes look, in sprite pixels (positive height looks down).
namespace DesktopPetGaze {
constexpr double kMaxShiftX = 1;
constexpr double kMaxShiftY = 2.45;
constexpr double kTypingDownwardBias = 1.82;
// Changes smaller than this are not drawn.
constexpr double kWriteThreshold = 0.015;

// Where the eyes follow the pointer: the panel `frame` and a margin around it.
QRectF followArea(const QRectF& frame);
// One step of following the pointer: the new offset, or none when the pointer is outside the
// area around the panel (the eyes go back to the middle). `frame` is the panel in y-up
// space; `dt` the seconds since the previous step (clamped to 0…0.1).
std::optional<QSizeF> step(const QSizeF& current, const QRectF& frame, const QPointF& pointer,
                           double dt);
// What the canvas draws while the pet types: a look down at the keyboard.
QSizeF whileTyping(const QSizeF& gaze);
// During a shower the pet looks up at the falling emoji and sways its eyes from side to side;
// sparkles fall closer to its head than snow, so it looks less far up for them. The time is
// taken within the effect (before its start as at its start, after its end as at its end).
QSizeF whileFloatingEmoji(const DesktopPetFloatingEmojiEffect& effect, const QDateTime& now);

// What the eyes are drawn with, first rule that applies: a perched pet looks straight ahead,
// a typing pet at its keyboard, a pet in a shown shower at the emoji, otherwise where the
// pointer led them (`tracked`).
struct DrawnInputs {
  QSizeF tracked{0, 0};
  bool perched = false;
  bool typing = false;
  // The shower while it is shown.
  const DesktopPetFloatingEmojiEffect* shower = nullptr;
  QDateTime now;
};
QSizeF drawn(const DrawnInputs& in);

// Whether a new offset differs enough from the drawn one to be written.
bool worthWriting(const QSizeF& current, const QSizeF& next);
} // namespace DesktopPetGaze

} // namespace olvu
