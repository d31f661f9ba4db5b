#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <utility>

class QDBusVariant;

namespace olvu {

// Some of the desktop's settings, read from the settings portal
// (org.freedesktop.portal.Settings on the session bus) without waiting: one read of their
// namespaces at the start, then each change as the portal announces it. Without a session
// bus or a portal the settings stay empty (the desktop's defaults).
class PortalDesktopSettings final : public QObject {
  Q_OBJECT
public:
  using Setting = std::pair<QString, QString>; // namespace, key

  explicit PortalDesktopSettings(QList<Setting> watched, QObject* parent = nullptr);

  // By "namespace/key" (DesktopAccessibilityPreferences::settingKey), each unwrapped.
  const QHash<QString, QVariant>& values() const { return values_; }
  QVariant value(const QString& nameSpace, const QString& key) const;

Q_SIGNALS:
  void changed();

private Q_SLOTS:
  void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
  void readAll();

  QList<Setting> watched_;
  QHash<QString, QVariant> values_;
};

} // namespace olvu
