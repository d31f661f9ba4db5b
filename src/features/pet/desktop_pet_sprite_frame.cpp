/*
 * Supplies the base frames for each behaviour state and restyles them for the cool look. A caller
 * takes a frame from the library's list for the state, then passes it through the eye expression,
 * which changes it only in ambient states. Nothing here keeps time: the blink arrives as an eye
 * style from the caller.
 */
#include "features/pet/desktop_pet_sprite_frame.h"

namespace olvu {

namespace DesktopPetEyeExpressions {

DesktopPetEyeExpression resolved(const std::optional<QString>& raw) {
  return raw && *raw == QLatin1String("cool") ? DesktopPetEyeExpression::Cool
                                              : DesktopPetEyeExpression::Regular;
}

QString raw(DesktopPetEyeExpression expression) {
  return expression == DesktopPetEyeExpression::Cool ? QStringLiteral("cool")
                                                     : QStringLiteral("regular");
}

DesktopPetSpriteFrame spiderWebFrame(const DesktopPetSpriteFrame& frame,
                                     DesktopPetEyeStyle blinkEyeStyle) {
  // Works on a copy, so body offset, accessory and any right-eye override carry over from the
  // given frame.
  DesktopPetSpriteFrame result = frame;
  // Only Closed counts as a blink; any other style passed in gives the angry eyes.
  result.eyeStyle = blinkEyeStyle == DesktopPetEyeStyle::Closed ? DesktopPetEyeStyle::Closed
                                                                : DesktopPetEyeStyle::AngryFlare;
  result.mouthStyle = DesktopPetMouthStyle::None;
  return result;
}

DesktopPetSpriteFrame frame(DesktopPetEyeExpression expression, const DesktopPetSpriteFrame& frame,
                            DesktopPetBehaviorState state, DesktopPetEyeStyle blinkEyeStyle) {
  // Sleeping, dragging, excited and pasting frames keep their own eyes: a cool pet asleep still
  // shows closed eyes and its Z.
  if (expression == DesktopPetEyeExpression::Cool && DesktopPetSpriteLibrary::isAmbient(state))
    return spiderWebFrame(frame, blinkEyeStyle);
  return frame;
}

} // namespace DesktopPetEyeExpressions

namespace DesktopPetSpriteLibrary {

namespace {
DesktopPetSpriteFrame face(DesktopPetEyeStyle eyes,
                           DesktopPetAccessoryStyle accessory = DesktopPetAccessoryStyle::None,
                           double accessoryX = 0, double accessoryY = 0) {
  DesktopPetSpriteFrame frame;
  frame.eyeStyle = eyes;
  frame.accessoryStyle = accessory;
  frame.accessoryOffsetX = accessoryX;
  frame.accessoryOffsetY = accessoryY;
  return frame;
}
} // namespace

bool isAmbient(DesktopPetBehaviorState state) {
  return state == DesktopPetBehaviorState::Idle || state == DesktopPetBehaviorState::HiddenPeek ||
         state == DesktopPetBehaviorState::Perched;
}

const QList<DesktopPetSpriteFrame>& frames(DesktopPetBehaviorState state) {
  using E = DesktopPetEyeStyle;
  // The lists are built once and live until the program ends, so callers may hold on to the
  // returned reference.
  static const QList<DesktopPetSpriteFrame> ambient{face(E::Open), face(E::Closed), face(E::Open)};
  static const QList<DesktopPetSpriteFrame> faceless{face(E::None)};
  // The second frame moves the Z further right and up (y grows downwards), which makes it drift as
  // the frames alternate.
  static const QList<DesktopPetSpriteFrame> sleeping{
      face(E::Closed, DesktopPetAccessoryStyle::SleepZ, 0.4, -0.2),
      face(E::Closed, DesktopPetAccessoryStyle::SleepZ, 0.65, -0.45)};
  static const QList<DesktopPetSpriteFrame> dragging{face(E::Lopsided)};
  switch (state) {
  case DesktopPetBehaviorState::Excited:
  case DesktopPetBehaviorState::Pasting:
    return faceless;
  case DesktopPetBehaviorState::Sleeping:
    return sleeping;
  case DesktopPetBehaviorState::Dragging:
    return dragging;
  // Takes in Idle, HiddenPeek and Perched, the same states isAmbient names. A new state would land
  // here too without being ambient there.
  default:
    return ambient;
  }
}

} // namespace DesktopPetSpriteLibrary

} // namespace olvu
