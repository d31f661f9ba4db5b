#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace olvu {

// The golden portal the pet springs out of whenever its desktop window comes up: 2.3 s, drawn
// every frame from the time since it began.
struct DesktopPetEntranceAnimationTiming {
  double portalOpeningDuration = 1.3;
  double materializingDuration = 0.52;
  double settlingDuration = 0.48;
  double total() const { return portalOpeningDuration + materializingDuration + settlingDuration; }
  bool operator==(const DesktopPetEntranceAnimationTiming&) const = default;
};

enum class DesktopPetEntranceAnimationStage { PortalOpening, Materializing, Settling, Finished };

namespace DesktopPetEntranceAnimationStages {
QString raw(DesktopPetEntranceAnimationStage stage);
std::optional<DesktopPetEntranceAnimationStage> fromRaw(const QString& raw);
} // namespace DesktopPetEntranceAnimationStages

struct DesktopPetEntranceAnimation {
  QDateTime startDate;
  DesktopPetEntranceAnimationTiming timing;
  bool operator==(const DesktopPetEntranceAnimation&) const = default;
};

// The values of one drawn frame. Offsets are fractions of the content height (positive moves
// down); scales are about the element's centre.
struct DesktopPetEntranceAnimationVisual {
  DesktopPetEntranceAnimationStage stage = DesktopPetEntranceAnimationStage::Finished;
  double petOffsetY = 0;
  double petScale = 1;
  double petOpacity = 1;
  double auraOpacity = 0;
  double auraScale = 1.6;
  double ringOpacity = 0;
  double ringScale = 1.9;
  double sparkleOpacity = 0;
  double sparkleExpansion = 1.1;
  bool operator==(const DesktopPetEntranceAnimationVisual&) const = default;

  // Pure: the same elapsed time always gives the same frame; before the start is the first
  // frame, from the end on the pet rests exactly.
  static DesktopPetEntranceAnimationVisual
  resolved(double elapsed, const DesktopPetEntranceAnimationTiming& timing);
};

// The portal's three warm colours.
namespace DesktopPetEntrancePalette {
const QColor& core();
const QColor& hot();
const QColor& glow();
} // namespace DesktopPetEntrancePalette

} // namespace olvu
