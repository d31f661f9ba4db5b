/*
 * Keeps secrets in a hash keyed by service and account together, so the same account name under
 * two services gives two items. `read`, `write` and `remove` return `failure` while it is set;
 * `put`, `contains` and `removals` ignore it, which lets a test prepare and inspect items during a
 * simulated failure.
 */
#pragma once

#include "platform/secret_store.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>

namespace olvu {

// Secret items in memory, safe from any thread; `failure` makes every call fail with it.
class FakeSecretStore final : public SecretStore {
public:
  using Key = QPair<QString, QString>;

  std::expected<std::optional<QByteArray>, SecretStoreError> read(const QString& service,
                                                                  const QString& account) override {
    QMutexLocker lock(&mutex_);
    if (failure) return std::unexpected(*failure);
    const auto found = items_.constFind({service, account});
    // A missing item is a success holding an empty optional, distinct from the error of a failing
    // store.
    if (found == items_.constEnd()) return std::optional<QByteArray>();
    return std::optional<QByteArray>(*found);
  }
  std::expected<void, SecretStoreError> write(const QString& service, const QString& account,
                                              const QByteArray& data) override {
    QMutexLocker lock(&mutex_);
    if (failure) return std::unexpected(*failure);
    items_.insert({service, account}, data);
    return {};
  }
  std::expected<void, SecretStoreError> remove(const QString& service,
                                               const QString& account) override {
    QMutexLocker lock(&mutex_);
    // Recorded before the failure check, so refused removals are listed too, as are those of items
    // that do not exist.
    removals_ << Key{service, account};
    if (failure) return std::unexpected(*failure);
    items_.remove({service, account});
    return {};
  }

  void put(const QString& service, const QString& account, const QByteArray& data) {
    QMutexLocker lock(&mutex_);
    items_.insert({service, account}, data);
  }
  bool contains(const QString& service, const QString& account) const {
    QMutexLocker lock(&mutex_);
    return items_.contains({service, account});
  }
  QList<Key> removals() const {
    QMutexLocker lock(&mutex_);
    return removals_;
  }

  // Assigned without the mutex, so set it while no other thread is calling. It applies until
  // reset.
  std::optional<SecretStoreError> failure;

private:
  mutable QMutex mutex_;
  QHash<Key, QByteArray> items_;
  QList<Key> removals_;
};

} // namespace olvu
