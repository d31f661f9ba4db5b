#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace olvu {

// Reduce motion and reduce transparency as the desktop states them. Linux has no one switch
// for either: they are read from the settings the desktop publishes through its settings
// portal (GNOME's "enable-animations" and high contrast, KDE's animation speed, the
// portal's own contrast preference). An environment variable set to a yes or a no stands
// over the desktop's answer, in either direction.
struct DesktopAccessibilityPreferences {
  bool reducedMotion = false;
  bool reducedTransparency = false;

  // The portal's settings that count, as namespace and key.
  static const QList<std::pair<QString, QString>>& watchedSettings();
  // The namespaces of those settings, for one read of all of them.
  static QStringList watchedNamespaces();
  static bool isWatched(const QString& nameSpace, const QString& key);
  // The key of a setting in the `settings` of `resolve`.
  static QString settingKey(const QString& nameSpace, const QString& key);

  // `settings`: values by "namespace/key"; a missing one is the desktop's default.
  // `motionOverride`, `transparencyOverride`: the environment variables' values, as given.
  static DesktopAccessibilityPreferences resolve(const QHash<QString, QVariant>& settings,
                                                 const QByteArray& motionOverride,
                                                 const QByteArray& transparencyOverride);

  bool operator==(const DesktopAccessibilityPreferences&) const = default;
};

// "1", "true", "yes", "on" are a yes, "0", "false", "no", "off" a no (any case, spaces
// around); anything else says nothing.
std::optional<bool> environmentSwitch(const QByteArray& value);

} // namespace olvu
