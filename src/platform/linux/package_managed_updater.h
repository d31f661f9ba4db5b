#pragma once

#include "platform/updater.h"

#include <QObject>

namespace olvu {

// The updater of a program installed from a Debian package: the package manager updates it,
// so a check looks nothing up and always ends by saying so (never that this version is the
// latest, which nothing checked), and nothing is ever downloaded, handed over or run. The check
// still goes through the user driver and the delegate as any check would, on a later turn of the
// event loop, so the screens behave the same. GUI thread.
class PackageManagedUpdater final : public QObject, public Updater {
  Q_OBJECT
public:
  using QObject::QObject;

  void setDelegate(UpdaterDelegate* delegate) override { delegate_ = delegate; }
  void setUserDriver(UpdaterUserDriver* driver) override { driver_ = driver; }
  Expected<void> start() override;
  bool canCheckForUpdates() const override { return started_ && !checking_; }
  void checkForUpdates() override;
  // Downloads are the package manager's; the switch stays off and cannot be turned on.
  bool automaticallyDownloadsUpdates() const override { return false; }
  void setAutomaticallyDownloadsUpdates(bool) override {}
  bool allowsAutomaticUpdates() const override { return false; }
  void dismissUpdateInstallation() override {}

  static Error noUpdateError();

private:
  void finishCheck(quint64 generation);

  UpdaterDelegate* delegate_ = nullptr;
  UpdaterUserDriver* driver_ = nullptr;
  bool started_ = false;
  bool checking_ = false;
  // A cancelled check's pending answer is dropped.
  quint64 checkGeneration_ = 0;
};

} // namespace olvu
