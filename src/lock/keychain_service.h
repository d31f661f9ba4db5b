#pragma once

#include "foundation/serial_executor.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

namespace olvu {

class SecretStore;

// Generic-password items of the secret store, by service and account. Every call runs on the
// service's own thread and answers on the receiver's thread (dropped when it is gone), so the
// GUI thread never waits for D-Bus. No item is written by the app lock; the application reset
// deletes the lock's item.
class KeychainService final : public QObject {
  Q_OBJECT
public:
  struct GenericPasswordQuery {
    QString service;
    QString account;

    bool operator==(const GenericPasswordQuery&) const = default;
  };

  // Why a call failed: the store's error number ("Keychain 操作失败（%lld）。"), or data of
  // a form that cannot be used ("Keychain 中的数据格式无效。").
  struct KeychainFailure {
    enum class Kind { UnexpectedStatus, InvalidData };
    Kind kind = Kind::UnexpectedStatus;
    qint64 status = 0;

    static KeychainFailure unexpectedStatus(qint64 status) {
      return {Kind::UnexpectedStatus, status};
    }
    static KeychainFailure invalidData() { return {Kind::InvalidData, 0}; }
    QString localizedDescription() const;

    bool operator==(const KeychainFailure&) const = default;
  };

  using ReadDone =
      std::function<void(const std::expected<std::optional<QByteArray>, KeychainFailure>&)>;
  using SaveDone = std::function<void(const std::expected<void, KeychainFailure>&)>;

  explicit KeychainService(SecretStore& store, QObject* parent = nullptr);
  // Waits for the calls already made (a pending delete still reaches the store).
  ~KeychainService() override;

  static GenericPasswordQuery genericPasswordQuery(const QString& service, const QString& account);

  // The item's data; none when there is no such item.
  void readData(const GenericPasswordQuery& query, QObject* receiver, ReadDone done);
  // Adds the item or replaces its data.
  void saveData(const QByteArray& data, const GenericPasswordQuery& query, QObject* receiver,
                SaveDone done);
  // Deletes the item; the outcome is not looked at (a missing item is normal).
  void deleteItem(const GenericPasswordQuery& query);

  // Blocks until every call made so far has run (tests, shutdown).
  void waitForIdle();

private:
  SecretStore& store_;
  SerialExecutor executor_{QStringLiteral("com.brinmoor.olvu.keychain")};
};

} // namespace olvu
