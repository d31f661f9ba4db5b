#pragma once

#include "features/pet/desktop_pet_sprite_frame.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace olvu {

enum class DesktopPetTemporaryHideAnimationStage {
  Waiting,
  PortalOpening,
  PetDiving,
  HandWaiting,
  HandEmerging,
  HandWaving,
  HandDropping,
  PortalClosing,
  Finished
};

namespace DesktopPetTemporaryHideAnimationStages {
QString raw(DesktopPetTemporaryHideAnimationStage stage);
std::optional<DesktopPetTemporaryHideAnimationStage> fromRaw(const QString& raw);
} // namespace DesktopPetTemporaryHideAnimationStages

// The pet diving into a black hole and waving goodbye before it goes away for a while: eight
// stages, 5.65 s in all.
struct DesktopPetTemporaryHideAnimationTiming {
  double initialDelay = 1.0;
  double portalOpeningDuration = 0.32;
  double petDivingDuration = 0.84;
  double handWaitingDuration = 1.0;
  double handEmergingDuration = 0.3;
  double handWavingDuration = 1.46;
  double handDroppingDuration = 0.38;
  double portalClosingDuration = 0.35;
  bool operator==(const DesktopPetTemporaryHideAnimationTiming&) const = default;

  double total() const;
  // The first stage whose window ends after `elapsed`, else finished.
  DesktopPetTemporaryHideAnimationStage stage(double elapsed) const;
  // How far into its window `elapsed` is, 0…1 (1 once finished; 0 for a value that is not a
  // number).
  double progress(DesktopPetTemporaryHideAnimationStage stage, double elapsed) const;
  double duration(DesktopPetTemporaryHideAnimationStage stage) const;
  double start(DesktopPetTemporaryHideAnimationStage stage) const;
};

struct DesktopPetTemporaryHideAnimation {
  QDateTime startDate;
  DesktopPetTemporaryHideAnimationTiming timing;
  bool operator==(const DesktopPetTemporaryHideAnimation&) const = default;
};

// The values of one drawn frame. Offsets are fractions of the content width (x) or height
// (y), positive y down; the hand's are from the hole's centre.
struct DesktopPetTemporaryHideAnimationVisual {
  DesktopPetTemporaryHideAnimationStage stage = DesktopPetTemporaryHideAnimationStage::Waiting;
  double portalOpacity = 0;
  double portalScaleX = 0.05;
  double portalScaleY = 0.05;
  double petOffsetX = 0;
  double petOffsetY = 0;
  double petScale = 1;
  // The pet is cut off below this fraction of the content height, from the top.
  double petClipBottomRatio = 1;
  double petOpacity = 1;
  double handOffsetX = 0;
  double handOffsetY = -0.18;
  double handScale = 0.8;
  double handOpacity = 0;
  bool operator==(const DesktopPetTemporaryHideAnimationVisual&) const = default;

  static DesktopPetTemporaryHideAnimationVisual
  resolved(double elapsed, const DesktopPetTemporaryHideAnimationTiming& timing);
  // The hand's sway over the wave, w in 0…1: out to one side, across, back and home, easing
  // into each extreme (keyframes 0, 1, −1, 1, 0).
  static double handWaveValue(double w);
};

namespace DesktopPetTemporaryHidePetPresentation {
// While diving the pet squints lopsidedly and has no mouth; otherwise its frame is unchanged.
DesktopPetSpriteFrame frame(const DesktopPetSpriteFrame& from,
                            const DesktopPetTemporaryHideAnimationVisual& visual);
} // namespace DesktopPetTemporaryHidePetPresentation

} // namespace olvu
