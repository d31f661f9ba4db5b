#pragma once

#include "model/raw_enum.h"

namespace olvu {

// The screen edge the desktop pet rests against.
enum class DesktopPetDockEdge { None, Left, Right, Bottom };
template <> struct RawEnumNames<DesktopPetDockEdge> {
  static constexpr std::array names{"none", "left", "right", "bottom"};
};

// The pet's resting placement on one screen, in the pet's own coordinates.
struct DesktopPetPlacement {
  double x = 0;
  double y = 0;
  DesktopPetDockEdge dockEdge = DesktopPetDockEdge::None;
  bool operator==(const DesktopPetPlacement&) const = default;
};

} // namespace olvu
