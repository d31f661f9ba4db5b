#pragma once

#include <QtGlobal>

#include <optional>

namespace olvu {

// One or two rows of cards in the QuickPaste panel; the raw value is what
// "olvu.quickPastePanelRowMode" stores.
enum class QuickPastePanelRowMode { Single = 1, Double = 2 };

constexpr std::optional<QuickPastePanelRowMode> quickPastePanelRowModeFromRaw(qint64 raw) {
  if (raw == 1) return QuickPastePanelRowMode::Single;
  if (raw == 2) return QuickPastePanelRowMode::Double;
  return std::nullopt;
}
// A stored 2 starts in two rows; anything else (absent, 0, 1, 3) in one.
constexpr QuickPastePanelRowMode quickPastePanelRowModeFromStored(std::optional<qint64> stored) {
  return stored == 2 ? QuickPastePanelRowMode::Double : QuickPastePanelRowMode::Single;
}
// The panel's window height in points for the mode (1091/3 or 635/3).
constexpr double quickPastePanelWindowHeight(QuickPastePanelRowMode mode) {
  return mode == QuickPastePanelRowMode::Double ? 1091.0 / 3.0 : 635.0 / 3.0;
}

} // namespace olvu
