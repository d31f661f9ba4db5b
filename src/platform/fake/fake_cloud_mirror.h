#pragma once

#include "platform/cloud_mirror.h"

#include <QStringList>

namespace olvu {

// A mirror that tests script: the account status, whether mirroring a store starts, what
// deleting the zone answers; it records the stores it mirrored and sends events on demand.
class FakeCloudMirror final : public CloudMirror {
  Q_OBJECT
public:
  using CloudMirror::CloudMirror;

  CloudAccountStatus accountStatus = CloudAccountStatus::Available;
  std::optional<Error> accountStatusError;
  std::optional<Error> startError;      // mirroring fails to start with this
  std::optional<Error> deleteZoneError; // deleting the zone fails with this
  QStringList mirroredStores;
  int deleteZoneCalls = 0;

  void requestAccountStatus(AccountStatusHandler handler) override {
    handler(accountStatus, accountStatusError);
  }
  Expected<void> startMirroring(const QString& storePath) override {
    if (startError) return std::unexpected(*startError);
    mirroredStores << storePath;
    return {};
  }
  void deleteZone(std::function<void(Expected<void> result)> done) override {
    ++deleteZoneCalls;
    if (deleteZoneError) {
      done(std::unexpected(*deleteZoneError));
    } else {
      done({});
    }
  }
  void sendEvent(const CloudMirrorEvent& event) { Q_EMIT eventChanged(event); }
};

} // namespace olvu
