#include "platform/linux/portal_desktop_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace olvu {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// Read answers a variant holding a variant; unwrap any depth.
QVariant unwrapped(QVariant value) {
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
    value = value.value<QDBusVariant>().variant();
  return value;
}
} // namespace

PortalDesktopAppearance::PortalDesktopAppearance(QObject* parent) : DesktopAppearance(parent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
              SLOT(settingChanged(QString, QString, QDBusVariant)));
  QDBusMessage read =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
  read << kGroup << kKey;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    QDBusPendingReply<QVariant> reply = *w;
    if (!reply.isError()) apply(fromColorScheme(unwrapped(reply.value()).toUInt()));
    w->deleteLater();
  });
}

std::optional<bool> PortalDesktopAppearance::fromColorScheme(uint value) {
  if (value == 1) return true;
  if (value == 2) return false;
  return std::nullopt;
}

void PortalDesktopAppearance::settingChanged(const QString& group, const QString& key,
                                             const QDBusVariant& value) {
  if (group == kGroup && key == kKey) apply(fromColorScheme(unwrapped(value.variant()).toUInt()));
}

void PortalDesktopAppearance::apply(std::optional<bool> dark) {
  if (dark == dark_) return;
  dark_ = dark;
  Q_EMIT changed();
}

} // namespace olvu
