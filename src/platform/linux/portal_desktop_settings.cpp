/*
 * Keeps a local copy of selected desktop settings by combining one asynchronous read with the
 * portal's change signal. The constructor subscribes first and then calls readAll, so a change
 * during the read is not lost. Both paths filter by watched_, store unwrapped values in values_
 * under a combined key and emit changed(). Where they overlap, the announced value wins over the
 * one read.
 */
#include "platform/linux/portal_desktop_settings.h"

#include "platform/desktop_accessibility_preferences.h"
#include "platform/linux/settings_portal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace olvu {

PortalDesktopSettings::PortalDesktopSettings(QList<Setting> watched, QObject* parent)
    : QObject(parent), watched_(std::move(watched)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  bus.connect(SettingsPortal::service(), SettingsPortal::path(), SettingsPortal::interface(),
              QStringLiteral("SettingChanged"), this,
              SLOT(settingChanged(QString, QString, QDBusVariant)));
  readAll();
}

void PortalDesktopSettings::readAll() {
  QDBusMessage call =
      QDBusMessage::createMethodCall(SettingsPortal::service(), SettingsPortal::path(),
                                     SettingsPortal::interface(), QStringLiteral("ReadAll"));
  // Each namespace is requested once: two watched keys in the same namespace give a single entry.
  QStringList namespaces;
  for (const auto& [nameSpace, key] : std::as_const(watched_))
    if (!namespaces.contains(nameSpace)) namespaces << nameSpace;
  call << namespaces;
  // The watcher is a child of this object, so destroying the reader drops a pending answer with
  // it.
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusMessage reply = w->reply();
    // An error reply, as when no portal is running, leaves values_ as it is and emits nothing.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    // a{sa{sv}}: namespace → (key → value).
    const auto all = reply.arguments().constFirst().value<QDBusArgument>();
    bool any = false;
    all.beginMap();
    while (!all.atEnd()) {
      QString nameSpace;
      all.beginMapEntry();
      all >> nameSpace;
      all.beginMap();
      while (!all.atEnd()) {
        QString key;
        QDBusVariant value;
        all.beginMapEntry();
        // Key and value are extracted even for unwatched settings, because reading is what moves
        // the argument's cursor forward; the filter can only come after endMapEntry.
        all >> key >> value;
        all.endMapEntry();
        const QString name = DesktopAccessibilityPreferences::settingKey(nameSpace, key);
        // A change announced meanwhile is newer than this answer.
        if (!watched_.contains(Setting(nameSpace, key)) || values_.contains(name)) continue;
        values_.insert(name, SettingsPortal::unwrapped(value.variant()));
        any = true;
      }
      all.endMap();
      all.endMapEntry();
    }
    all.endMap();
    // One signal covers the whole answer, and none is sent if it added nothing.
    if (any) Q_EMIT changed();
  });
}

QVariant PortalDesktopSettings::value(const QString& nameSpace, const QString& key) const {
  // A setting not received yet gives an invalid QVariant, which callers can tell from a real
  // value.
  return values_.value(DesktopAccessibilityPreferences::settingKey(nameSpace, key));
}

void PortalDesktopSettings::settingChanged(const QString& nameSpace, const QString& key,
                                           const QDBusVariant& value) {
  // The signal arrives for other settings of the desktop too, so unwatched ones are dropped here.
  if (!watched_.contains(Setting(nameSpace, key))) return;
  // Overwrites an older value, and the presence of the key makes a later ReadAll answer skip it.
  values_.insert(DesktopAccessibilityPreferences::settingKey(nameSpace, key),
                 SettingsPortal::unwrapped(value.variant()));
  Q_EMIT changed();
}

} // namespace olvu
