#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

class QDBusVariant;

namespace olvu {

// The desktop's settings that tell reduce motion and reduce transparency, read from the
// settings portal (org.freedesktop.portal.Settings on the session bus) without waiting: one
// read of their namespaces at the start, then each change as the portal announces it.
// Without a session bus or a portal the settings stay empty (the desktop's defaults).
class PortalDesktopSettings final : public QObject {
  Q_OBJECT
public:
  explicit PortalDesktopSettings(QObject* parent = nullptr);

  // By DesktopAccessibilityPreferences::settingKey.
  const QHash<QString, QVariant>& values() const { return values_; }

Q_SIGNALS:
  void changed();

private Q_SLOTS:
  void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
  void readAll();

  QHash<QString, QVariant> values_;
};

} // namespace olvu
