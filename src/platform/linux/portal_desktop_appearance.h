#pragma once

#include "platform/desktop_appearance.h"

#include <optional>

class QDBusVariant;

namespace olvu {

// The colour scheme the XDG desktop portal publishes ("org.freedesktop.appearance"
// "color-scheme": 1 dark, 2 light, 0 no preference). Asked once without waiting, then kept
// current through the portal's change signal; none until the answer arrives or without a
// portal.
class PortalDesktopAppearance final : public DesktopAppearance {
  Q_OBJECT
public:
  explicit PortalDesktopAppearance(QObject* parent = nullptr);

  std::optional<bool> prefersDark() const override { return dark_; }

  // 1 dark, 2 light, anything else no preference.
  static std::optional<bool> fromColorScheme(uint value);

private Q_SLOTS:
  void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
  void apply(std::optional<bool> dark);
  std::optional<bool> dark_;
};

} // namespace olvu
