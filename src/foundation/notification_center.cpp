/*
 * Broadcasts notifications through a single Qt signal: post() emits to all connections, and the
 * wrapper that observe() puts around each handler drops the names it did not ask for.
 */
#include "foundation/notification_center.h"

namespace olvu {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

void NotificationCenter::post(const QString& name, const QVariant& object,
                              const QVariantMap& userInfo) {
  Q_EMIT posted(Notification{name, object, userInfo});
}

QMetaObject::Connection
NotificationCenter::observe(const QString& name, QObject* context,
                            std::function<void(const Notification&)> handler) {
  // The lambda owns its copies of name and handler, so the caller's need not outlive this call.
  return connect(this, &NotificationCenter::posted, context,
                 [name, handler = std::move(handler)](const Notification& notification) {
                   if (notification.name == name) handler(notification);
                 });
}

void NotificationCenter::removeObserver(const QMetaObject::Connection& connection) {
  disconnect(connection);
}

} // namespace olvu
