#include "model/quick_paste_appearance.h"

namespace olvu {

QuickPasteWindowTransparencyOption nearestTransparencyOption(qint64 p) {
  // Unsigned distances: p may be any stored integer, even near the limits.
  const auto distance = [p](qint64 target) {
    return p >= target ? quint64(p) - quint64(target) : quint64(target) - quint64(p);
  };
  const quint64 d0 = distance(0), d1 = distance(1), d100 = distance(100);
  const auto better = d1 < d0 ? QuickPasteWindowTransparencyOption::Translucent
                              : QuickPasteWindowTransparencyOption::Opaque;
  const quint64 betterDistance = d1 < d0 ? d1 : d0;
  return d100 < betterDistance ? QuickPasteWindowTransparencyOption::Transparent : better;
}

} // namespace olvu
