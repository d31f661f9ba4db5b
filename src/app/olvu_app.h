#pragma once

#include <QObject>

#include <memory>

namespace olvu {

// The process entry: the whole start-up sequence (relaunch wait, single instance, store
// bootstrap, search-limit repair, the app model, the delegate's configuration, the fallback
// and failure alerts) and the run loop until quit.
class OlvuApp final : public QObject {
  Q_OBJECT
public:
  OlvuApp();
  ~OlvuApp() override;

  // Runs start-up and then the event loop; returns the process exit status.
  int run();

private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

} // namespace olvu
