#pragma once

#include <QDBusVariant>
#include <QString>
#include <QVariant>

// The XDG desktop portal's settings interface on the session bus, as its readers address it.
namespace olvu::SettingsPortal {

inline QString service() {
  return QStringLiteral("org.freedesktop.portal.Desktop");
}
inline QString path() {
  return QStringLiteral("/org/freedesktop/portal/desktop");
}
inline QString interface() {
  return QStringLiteral("org.freedesktop.portal.Settings");
}

// A value as the bus hands it: Read answers a variant holding a variant; unwrap any depth.
inline QVariant unwrapped(QVariant value) {
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
    value = value.value<QDBusVariant>().variant();
  return value;
}

} // namespace olvu::SettingsPortal
