#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace olvu {

// Names of the app-wide notifications.
namespace Notifications {
inline const QString kOpenSettings = QStringLiteral("OpenSettings");
inline const QString kOpenFirstLaunchOnboarding = QStringLiteral("OpenFirstLaunchOnboarding");
} // namespace Notifications

struct Notification {
  QString name;
  QVariant object;
  QVariantMap userInfo;
};

// The app-wide hub of named notifications. Observers registered with a context object run on
// that object's thread (synchronously when the poster is on the same thread) and are removed
// when the context is destroyed.
class NotificationCenter final : public QObject {
  Q_OBJECT
public:
  static NotificationCenter& defaultCenter();

  void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});
  QMetaObject::Connection observe(const QString& name, QObject* context,
                                  std::function<void(const Notification&)> handler);
  void removeObserver(const QMetaObject::Connection& connection);

Q_SIGNALS:
  void posted(const olvu::Notification& notification);
};

} // namespace olvu

Q_DECLARE_METATYPE(olvu::Notification)
