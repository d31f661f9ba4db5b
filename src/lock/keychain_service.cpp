/*
 * Turns secret-store calls into tasks for the service's own executor. A read or save copies its
 * arguments into the task, runs it against store_ there and hands the value or a KeychainFailure
 * to the caller's callback, while a delete is posted without one. Store errors become
 * KeychainFailure values in failureFor.
 */
#include "lock/keychain_service.h"

#include "foundation/app_localization.h"
#include "platform/secret_store.h"

namespace olvu {

namespace {
// A status keeps its number, so a store error with status 5 reads as "Keychain 操作失败（5）。";
// InvalidData drops it, since its text shows none.
KeychainService::KeychainFailure failureFor(const SecretStoreError& error) {
  return error.kind == SecretStoreError::Kind::InvalidData
             ? KeychainService::KeychainFailure::invalidData()
             : KeychainService::KeychainFailure::unexpectedStatus(error.status);
}
} // namespace

QString KeychainService::KeychainFailure::localizedDescription() const {
  if (kind == Kind::InvalidData)
    return AppLocalization::currentString(QStringLiteral("Keychain 中的数据格式无效。"));
  return AppLocalization::currentFormattedString(QStringLiteral("Keychain 操作失败（%lld）。"),
                                                 {QVariant::fromValue(status)});
}

KeychainService::KeychainService(SecretStore& store, QObject* parent)
    : QObject(parent), store_(store) {}

KeychainService::~KeychainService() {
  // Queued tasks reach store_ through a bare this, so they must finish before the members go. The
  // store is only referenced and has to outlive the service.
  executor_.waitForIdle();
}

KeychainService::GenericPasswordQuery
KeychainService::genericPasswordQuery(const QString& service, const QString& account) {
  return {service, account};
}

void KeychainService::readData(const GenericPasswordQuery& query, QObject* receiver,
                               ReadDone done) {
  executor_.submit(
      [this, query]() -> std::expected<std::optional<QByteArray>, KeychainFailure> {
        auto read = store_.read(query.service, query.account);
        if (!read) return std::unexpected(failureFor(read.error()));
        // An empty optional stays a success, so callers must test for both an error and an absent
        // value.
        return *read;
      },
      receiver, std::move(done));
}

void KeychainService::saveData(const QByteArray& data, const GenericPasswordQuery& query,
                               QObject* receiver, SaveDone done) {
  executor_.submit(
      [this, data, query]() -> std::expected<void, KeychainFailure> {
        auto written = store_.write(query.service, query.account, data);
        if (!written) return std::unexpected(failureFor(written.error()));
        return {};
      },
      receiver, std::move(done));
}

void KeychainService::deleteItem(const GenericPasswordQuery& query) {
  executor_.post([this, query] { (void)store_.remove(query.service, query.account); });
}

void KeychainService::waitForIdle() {
  executor_.waitForIdle();
}

} // namespace olvu
