#pragma once

#include "platform/desktop_appearance.h"

#include <optional>

namespace olvu {

class PortalDesktopSettings;

// The colour scheme the XDG desktop portal publishes ("org.freedesktop.appearance"
// "color-scheme": 1 dark, 2 light, 0 no preference), through the portal's settings reader:
// asked once without waiting, then kept current as the portal announces changes; none until
// the answer arrives or without a portal.
class PortalDesktopAppearance final : public DesktopAppearance {
  Q_OBJECT
public:
  explicit PortalDesktopAppearance(QObject* parent = nullptr);

  std::optional<bool> prefersDark() const override { return dark_; }

  // 1 dark, 2 light, anything else no preference.
  static std::optional<bool> fromColorScheme(uint value);

private:
  void apply(std::optional<bool> dark);
  PortalDesktopSettings* settings_;
  std::optional<bool> dark_;
};

} // namespace olvu
