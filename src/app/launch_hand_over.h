#pragma once

#include "app/single_instance.h"

#include <QStringList>

#include <memory>

namespace olvu {

// What a launch settles before Qt's application object exists, so that a second launch ends
// before it connects to the display or loads a store, a font, an icon or the tray: a
// relaunched instance first waits for the one that started it, then the single-instance
// claim. Under tests (OlvuRuntimeEnvironment) nothing is claimed.
struct LaunchHandOver {
  // This process's claim when it is the running instance (it listens once the application
  // exists); none when another instance took the launch, under tests, or when the runtime
  // folder is unusable.
  std::unique_ptr<SingleInstance> instance;
  // Another instance runs: it was asked to come forward and this process exits with 0.
  bool handedOver = false;
  // The runtime folder is unusable: the app runs without the single-instance check.
  bool claimFailed = false;

  static LaunchHandOver settle(const QStringList& arguments);
  // The command line as the application object would read it.
  static QStringList arguments(int argc, char** argv);
};

} // namespace olvu
