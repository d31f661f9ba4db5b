#pragma once

#include "platform/cloud_mirror.h"

namespace olvu {

// There is no iCloud on Linux: the account reads as absent and mirroring cannot be set up,
// so choosing iCloud falls back to the local store with its message.
class UnavailableCloudMirror final : public CloudMirror {
  Q_OBJECT
public:
  using CloudMirror::CloudMirror;

  // The error every cloud operation ends with here.
  static Error unavailableError();

  void requestAccountStatus(AccountStatusHandler handler) override;
  Expected<void> startMirroring(const QString& storePath) override;
  void deleteZone(std::function<void(Expected<void> result)> done) override;
};

} // namespace olvu
