#pragma once

#include "app/launch_hand_over.h"

#include <QObject>

#include <memory>

namespace olvu {

struct AppModelEnvironment;
namespace StoreBootstrap {
struct Result;
}

// The process entry, once main settled the relaunch wait and the single-instance claim: the
// whole start-up sequence (listening for later launches, store
// bootstrap, search-limit repair, the app model, the delegate's configuration, the fallback
// and failure alerts) and the run loop until quit.
class OlvuApp final : public QObject {
  Q_OBJECT
public:
  // `launch`: what main settled before the application object existed (the instance claim).
  explicit OlvuApp(LaunchHandOver launch = {});
  ~OlvuApp() override;

  // Runs start-up and then the event loop; returns the process exit status.
  int run();

private:
  void makeDelegate();
  void listenForLaterLaunches();
  void repairStoredSearchLimits();
  void makeModel(const StoreBootstrap::Result& opened);
  void fillPlatformServices(AppModelEnvironment& modelEnvironment);
  void fillStoreAndProcessActions(AppModelEnvironment& modelEnvironment);
  void addDesktopFeatures();
  void logReadyOnceStarted();
  void scheduleStartAndQuit();

  struct Parts;
  std::unique_ptr<Parts> parts_;
};

} // namespace olvu
