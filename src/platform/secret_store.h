#pragma once

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>

namespace olvu {

// Why a secret-store call failed: the backend's error number, or stored data of a form the
// caller cannot use.
struct SecretStoreError {
  enum class Kind { Status, InvalidData };
  Kind kind = Kind::Status;
  qint64 status = 0;

  bool operator==(const SecretStoreError&) const = default;
};

// Generic-password items of the desktop's secret store, addressed by service and account.
// Calls block: make them off the GUI thread, always from the same thread.
class SecretStore {
public:
  virtual ~SecretStore() = default;

  // The item's data; none when there is no such item.
  virtual std::expected<std::optional<QByteArray>, SecretStoreError>
  read(const QString& service, const QString& account) = 0;
  // Adds the item or replaces its data.
  virtual std::expected<void, SecretStoreError>
  write(const QString& service, const QString& account, const QByteArray& data) = 0;
  // Removing a missing item is no failure.
  virtual std::expected<void, SecretStoreError> remove(const QString& service,
                                                       const QString& account) = 0;
};

} // namespace olvu
