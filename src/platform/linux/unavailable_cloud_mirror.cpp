#include "platform/linux/unavailable_cloud_mirror.h"

#include "foundation/app_localization.h"

namespace olvu {

Error UnavailableCloudMirror::unavailableError() {
  return Error{kErrorDomain, kNotAuthenticated,
               AppLocalization::currentString(QStringLiteral("此系统不支持 iCloud。"))};
}

void UnavailableCloudMirror::requestAccountStatus(AccountStatusHandler handler) {
  handler(CloudAccountStatus::NoAccount, std::nullopt);
}

Expected<void> UnavailableCloudMirror::startMirroring(const QString&) {
  return std::unexpected(unavailableError());
}

void UnavailableCloudMirror::deleteZone(std::function<void(Expected<void> result)> done) {
  done(std::unexpected(unavailableError()));
}

} // namespace olvu
