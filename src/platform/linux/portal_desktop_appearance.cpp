#include "platform/linux/portal_desktop_appearance.h"

#include "platform/linux/settings_portal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace olvu {

namespace {
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
} // namespace

PortalDesktopAppearance::PortalDesktopAppearance(QObject* parent) : DesktopAppearance(parent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  bus.connect(SettingsPortal::service(), SettingsPortal::path(), SettingsPortal::interface(),
              QStringLiteral("SettingChanged"), this,
              SLOT(settingChanged(QString, QString, QDBusVariant)));
  QDBusMessage read =
      QDBusMessage::createMethodCall(SettingsPortal::service(), SettingsPortal::path(),
                                     SettingsPortal::interface(), QStringLiteral("Read"));
  read << kGroup << kKey;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    QDBusPendingReply<QVariant> reply = *w;
    if (!reply.isError()) apply(fromColorScheme(SettingsPortal::unwrapped(reply.value()).toUInt()));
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
  if (group == kGroup && key == kKey)
    apply(fromColorScheme(SettingsPortal::unwrapped(value.variant()).toUInt()));
}

void PortalDesktopAppearance::apply(std::optional<bool> dark) {
  if (dark == dark_) return;
  dark_ = dark;
  Q_EMIT changed();
}

} // namespace olvu
