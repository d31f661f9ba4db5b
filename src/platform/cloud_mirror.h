#pragma once

#include "foundation/error.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace olvu {

// The iCloud account status, numbered as the status answers are.
enum class CloudAccountStatus {
  CouldNotDetermine = 0,
  Available = 1,
  Restricted = 2,
  NoAccount = 3,
  TemporarilyUnavailable = 4,
};

// One mirroring event: type 0 set-up, 1 import, 2 export; in progress until it ends.
struct CloudMirrorEvent {
  int type = 0;
  bool inProgress = false;
  bool succeeded = false;
  std::optional<QString> errorMessage;
};

// The stand-in for mirroring the cloud clipboard store to the user's iCloud private
// database: account status, the start of mirroring for a store file, mirroring events and
// the deletion of the mirrored zone.
class CloudMirror : public QObject {
  Q_OBJECT
public:
  static constexpr const char* kContainerIdentifier = "iCloud.com.brinmoor.olvu";
  static constexpr const char* kZoneName = "com.apple.coredata.cloudkit.zone";
  // Error domain and the codes callers tell apart.
  static constexpr const char* kErrorDomain = "CKErrorDomain";
  static constexpr int kNotAuthenticated = 9;
  static constexpr int kZoneNotFound = 26;
  static constexpr int kUserDeletedZone = 28;

  using QObject::QObject;

  // Answers with the status or with the error of the request. The answer may come before
  // this returns or later, on the calling thread.
  using AccountStatusHandler =
      std::function<void(CloudAccountStatus status, std::optional<Error> error)>;
  virtual void requestAccountStatus(AccountStatusHandler handler) = 0;

  // Sets up mirroring of the store file at `storePath`; fails when it cannot be set up, in
  // which case the store must not be used as the cloud store.
  virtual Expected<void> startMirroring(const QString& storePath) = 0;

  // Deletes the mirrored zone of the current user from the private database.
  virtual void deleteZone(std::function<void(Expected<void> result)> done) = 0;

Q_SIGNALS:
  // A mirroring event, emitted on whatever thread the mirror reports it.
  void eventChanged(const olvu::CloudMirrorEvent& event);
};

} // namespace olvu

Q_DECLARE_METATYPE(olvu::CloudMirrorEvent)
