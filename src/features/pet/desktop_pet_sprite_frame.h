#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace olvu {

// What the pet is doing; each state has its own frames.
enum class DesktopPetBehaviorState {
  Idle,
  Excited,
  Pasting,
  Sleeping,
  Dragging,
  HiddenPeek,
  Perched
};

// The pet on the desktop (takes the pointer) or perched on the QuickPaste panel (decorative).
enum class DesktopPetInteractionMode { DesktopInteractive, AttachedDecorative };

enum class DesktopPetEyeStyle {
  None,
  Open,
  Closed,
  Crying,
  CryingClosed,
  DrowsySoft,
  DrowsyHeavy,
  DrowsyNearClosed,
  SpeechlessSweat,
  SpeechlessSweatClosed,
  AngryFlare,
  AngryFlareWinkRight,
  WinkLeft,
  WinkRight,
  Lopsided
};
enum class DesktopPetMouthStyle { None, Smile, Happy, Frown, Singing, Flat };
enum class DesktopPetAccessoryStyle { None, SleepZ, Ellipsis, MusicNote };
enum class DesktopPetSingleEyeOverride { LockWink };

// One picture of the pet on a sprite grid; lengths in pixel units (the pet's pixel size in
// points each), y downwards.
struct DesktopPetSpriteFrame {
  int width = 18;
  int height = 18;
  double bodyOffsetY = 0;
  double bodyScaleY = 1;
  DesktopPetEyeStyle eyeStyle = DesktopPetEyeStyle::Open;
  std::optional<DesktopPetSingleEyeOverride> rightEyeOverride;
  DesktopPetMouthStyle mouthStyle = DesktopPetMouthStyle::None;
  double eyeShiftX = 0;
  double mouthOffsetY = 0;
  DesktopPetAccessoryStyle accessoryStyle = DesktopPetAccessoryStyle::None;
  double accessoryOffsetX = 0;
  double accessoryOffsetY = 0;
  bool operator==(const DesktopPetSpriteFrame&) const = default;
};

// The user's body colour (six hex digits) and opacity in percent; only the body takes them.
struct DesktopPetAppearance {
  QString tintHex = QStringLiteral("08090B");
  int opacityPercent = 90;
  bool operator==(const DesktopPetAppearance&) const = default;
};

enum class DesktopPetEyeExpression { Regular, Cool };

namespace DesktopPetEyeExpressions {
// "cool" is the cool look; any other text (absent included) the regular one.
DesktopPetEyeExpression resolved(const std::optional<QString>& raw);
QString raw(DesktopPetEyeExpression expression);
// The cool look on an ambient frame: flat-topped tilted eyes (closed while blinking), no
// mouth. Other states and the regular look keep the frame.
DesktopPetSpriteFrame frame(DesktopPetEyeExpression expression, const DesktopPetSpriteFrame& frame,
                            DesktopPetBehaviorState state, DesktopPetEyeStyle blinkEyeStyle);
// The same restyling whatever the state (typing with the cool look, cool decorations).
DesktopPetSpriteFrame spiderWebFrame(const DesktopPetSpriteFrame& frame,
                                     DesktopPetEyeStyle blinkEyeStyle);
} // namespace DesktopPetEyeExpressions

namespace DesktopPetSpriteLibrary {
// Never empty.
const QList<DesktopPetSpriteFrame>& frames(DesktopPetBehaviorState state);
bool isAmbient(DesktopPetBehaviorState state);
} // namespace DesktopPetSpriteLibrary

} // namespace olvu
