/*
 * Turns one watched portal setting into an optional dark-mode preference. Each change reported by
 * the settings reader is read back, mapped by fromColorScheme and passed to apply, which stores it
 * and notifies listeners.
 */
#include "platform/linux/portal_desktop_appearance.h"

#include "platform/linux/portal_desktop_settings.h"

namespace olvu {

namespace {
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
} // namespace

PortalDesktopAppearance::PortalDesktopAppearance(QObject* parent)
    : DesktopAppearance(parent), settings_(new PortalDesktopSettings({{kGroup, kKey}}, this)) {
  connect(settings_, &PortalDesktopSettings::changed, this, [this] {
    const QVariant scheme = settings_->value(kGroup, kKey);
    apply(scheme.isValid() ? fromColorScheme(scheme.toUInt()) : std::nullopt);
  });
}

std::optional<bool> PortalDesktopAppearance::fromColorScheme(uint value) {
  if (value == 1) return true;
  if (value == 2) return false;
  return std::nullopt;
}

void PortalDesktopAppearance::apply(std::optional<bool> dark) {
  // Signals only real changes: going from 0 to 3 maps to no preference both times and stays quiet.
  if (dark == dark_) return;
  dark_ = dark;
  Q_EMIT changed();
}

} // namespace olvu
