/*
 * Decides whether the desktop asks for reduced motion or reduced transparency. resolve takes
 * portal values already collected in a hash keyed by settingKey and lets a recognised environment
 * override win; otherwise two predicates look the values up. The predicates and watchedSettings
 * name the same settings separately, so a setting that a predicate starts to read must join that
 * list too, or callers that rely on it would not fetch it.
 */
#include "platform/desktop_accessibility_preferences.h"

namespace olvu {
namespace {

const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kGnomeAccessibility = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kKdeGlobals = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");

// An invalid QVariant counts as missing, so it cannot pass for a false or a zero further on.
std::optional<QVariant> setting(const QHash<QString, QVariant>& settings, const QString& nameSpace,
                                const QString& key) {
  const auto at = settings.constFind(DesktopAccessibilityPreferences::settingKey(nameSpace, key));
  if (at == settings.cend() || !at->isValid()) return std::nullopt;
  return *at;
}

bool desktopReducesMotion(const QHash<QString, QVariant>& settings) {
  if (const auto animations =
          setting(settings, kGnomeInterface, QStringLiteral("enable-animations"));
      animations && !animations->toBool())
    return true;
  // KDE stores its animation speed as a factor; 0 turns animations off.
  if (const auto factor =
          setting(settings, kKdeGlobals, QStringLiteral("AnimationDurationFactor"))) {
    bool ok = false;
    const double value = factor->toDouble(&ok);
    if (ok && value <= 0) return true;
  }
  return false;
}

bool desktopReducesTransparency(const QHash<QString, QVariant>& settings) {
  // The portal's contrast preference: 1 asks for higher contrast.
  if (const auto contrast = setting(settings, kAppearance, QStringLiteral("contrast"));
      contrast && contrast->toUInt() == 1)
    return true;
  const auto highContrast = setting(settings, kGnomeAccessibility, QStringLiteral("high-contrast"));
  return highContrast && highContrast->toBool();
}

} // namespace

const QList<std::pair<QString, QString>>& DesktopAccessibilityPreferences::watchedSettings() {
  static const QList<std::pair<QString, QString>> watched = {
      {kGnomeInterface, QStringLiteral("enable-animations")},
      {kKdeGlobals, QStringLiteral("AnimationDurationFactor")},
      {kAppearance, QStringLiteral("contrast")},
      {kGnomeAccessibility, QStringLiteral("high-contrast")},
  };
  return watched;
}

QStringList DesktopAccessibilityPreferences::watchedNamespaces() {
  QStringList namespaces;
  // The check keeps a namespace from being listed twice once two watched keys share it.
  for (const auto& [nameSpace, key] : watchedSettings())
    if (!namespaces.contains(nameSpace)) namespaces << nameSpace;
  return namespaces;
}

bool DesktopAccessibilityPreferences::isWatched(const QString& nameSpace, const QString& key) {
  return watchedSettings().contains(std::pair(nameSpace, key));
}

QString DesktopAccessibilityPreferences::settingKey(const QString& nameSpace, const QString& key) {
  return nameSpace + QLatin1Char('/') + key;
}

DesktopAccessibilityPreferences
DesktopAccessibilityPreferences::resolve(const QHash<QString, QVariant>& settings,
                                         const QByteArray& motionOverride,
                                         const QByteArray& transparencyOverride) {
  DesktopAccessibilityPreferences preferences;
  // value_or evaluates its argument even when the override decides, so the predicates must stay
  // free of side effects.
  preferences.reducedMotion =
      environmentSwitch(motionOverride).value_or(desktopReducesMotion(settings));
  preferences.reducedTransparency =
      environmentSwitch(transparencyOverride).value_or(desktopReducesTransparency(settings));
  return preferences;
}

std::optional<bool> environmentSwitch(const QByteArray& value) {
  // " On " becomes "on" and answers yes, while "2" answers nothing and leaves the decision to the
  // desktop's settings.
  const QByteArray v = value.trimmed().toLower();
  if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
  if (v == "0" || v == "false" || v == "no" || v == "off") return false;
  return std::nullopt;
}

} // namespace olvu
