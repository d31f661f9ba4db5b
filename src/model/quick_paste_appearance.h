#pragma once

#include "model/raw_enum.h"

#include <QSet>

namespace olvu {

// The QuickPaste panel's colour mode; stored as its text in the settings row.
enum class QuickPasteColorMode { System, Light, Dark };
template <> struct RawEnumNames<QuickPasteColorMode> {
  static constexpr std::array names{"system", "light", "dark"};
};

enum class ColorScheme { Light, Dark };

constexpr ColorScheme resolvedColorScheme(QuickPasteColorMode mode, ColorScheme system) {
  switch (mode) {
  case QuickPasteColorMode::Light:
    return ColorScheme::Light;
  case QuickPasteColorMode::Dark:
    return ColorScheme::Dark;
  case QuickPasteColorMode::System:
    break;
  }
  return system;
}

// The panel transparency choices and the opacity number each stores.
enum class QuickPasteWindowTransparencyOption { Opaque, Translucent, Transparent };
template <> struct RawEnumNames<QuickPasteWindowTransparencyOption> {
  static constexpr std::array names{"opaque", "translucent", "transparent"};
};

constexpr qint64 storedPanelOpacity(QuickPasteWindowTransparencyOption option) {
  switch (option) {
  case QuickPasteWindowTransparencyOption::Opaque:
    return 0;
  case QuickPasteWindowTransparencyOption::Translucent:
    return 1;
  case QuickPasteWindowTransparencyOption::Transparent:
    return 100;
  }
  return 0;
}

// The option whose stored number is nearest; ties go to opaque, then translucent.
QuickPasteWindowTransparencyOption nearestTransparencyOption(qint64 panelOpacity);

namespace QuickPasteWindowCornerRadius {
inline constexpr qint64 kDefault = 20;
inline constexpr qint64 kMinimum = 0;
inline constexpr qint64 kMaximum = 40;
// Radii that earlier versions wrote as their default; the settings load replaces them.
inline const QSet<qint64> kLegacyDefaultValues{16, 30};
} // namespace QuickPasteWindowCornerRadius

} // namespace olvu
