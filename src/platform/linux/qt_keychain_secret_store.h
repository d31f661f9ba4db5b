#pragma once

#include "platform/secret_store.h"

namespace olvu {

// Generic-password items in the Secret Service (GNOME Keyring, KWallet's service...) through
// QtKeychain, with its insecure fallback off: without a Secret Service every call fails and
// nothing is ever written to a file. Each call runs its job to the end in a local event loop,
// so it must be made on a thread with an event loop of its own (a serial executor), never on
// the GUI thread. The error number is QtKeychain's.
class QtKeychainSecretStore final : public SecretStore {
public:
  std::expected<std::optional<QByteArray>, SecretStoreError> read(const QString& service,
                                                                  const QString& account) override;
  std::expected<void, SecretStoreError> write(const QString& service, const QString& account,
                                              const QByteArray& data) override;
  std::expected<void, SecretStoreError> remove(const QString& service,
                                               const QString& account) override;
};

} // namespace olvu
