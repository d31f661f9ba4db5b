/*
 * Makes QtKeychain's asynchronous jobs look like blocking calls. Each operation builds its job on
 * the stack, lets runToEnd configure it and wait for it, then turns the job's error into an
 * expected value. A missing entry is treated as a normal state when reading or removing, not as a
 * failure.
 */
#include "platform/linux/qt_keychain_secret_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace olvu {

namespace {

// Starts the job and waits for it in a local loop (the job answers through the thread's
// event loop, where libsecret's replies arrive).
void runToEnd(QKeychain::Job& job, const QString& account) {
  // The job is a local of the caller, which still reads its error and data afterwards; deleting
  // itself would be an invalid free.
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  job.setKey(account);
  QEventLoop loop;
  // Connected before the start, since a finish that went unnoticed would leave the loop waiting
  // forever.
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
}

SecretStoreError statusError(QKeychain::Error error) {
  return {SecretStoreError::Kind::Status, static_cast<qint64>(error)};
}

} // namespace

std::expected<std::optional<QByteArray>, SecretStoreError>
QtKeychainSecretStore::read(const QString& service, const QString& account) {
  QKeychain::ReadPasswordJob job(service);
  runToEnd(job, account);
  // An empty optional means nothing is stored, which differs from an entry whose data is empty.
  if (job.error() == QKeychain::EntryNotFound) return std::optional<QByteArray>();
  if (job.error() != QKeychain::NoError) return std::unexpected(statusError(job.error()));
  return std::optional<QByteArray>(job.binaryData());
}

std::expected<void, SecretStoreError> QtKeychainSecretStore::write(const QString& service,
                                                                   const QString& account,
                                                                   const QByteArray& data) {
  QKeychain::WritePasswordJob job(service);
  job.setBinaryData(data);
  runToEnd(job, account);
  if (job.error() != QKeychain::NoError) return std::unexpected(statusError(job.error()));
  return {};
}

std::expected<void, SecretStoreError> QtKeychainSecretStore::remove(const QString& service,
                                                                    const QString& account) {
  QKeychain::DeletePasswordJob job(service);
  runToEnd(job, account);
  // Removing an entry that does not exist succeeds, so a removal can be repeated.
  if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
    return std::unexpected(statusError(job.error()));
  return {};
}

} // namespace olvu
