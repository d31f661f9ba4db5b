#pragma once

#include "diagnostics/diagnostics_line.h"

#include <QString>

#include <functional>
#include <memory>

namespace olvu {

class Clock;

// Watches the GUI thread while an activity runs: once a second, from a thread of its own, it
// pings the GUI thread; a ping unanswered after 2 s writes "main-thread-heartbeat-delayed"
// and its late answer "main-thread-heartbeat-resumed" with the full delay. Create, start,
// stop and destroy it on the GUI thread; stop it before destroying it.
class ScreenshotMainThreadHeartbeat {
public:
  using MetadataProvider = std::function<DiagnosticsMetadata()>;

  ScreenshotMainThreadHeartbeat(const QString& context, MetadataProvider metadataProvider);
  ScreenshotMainThreadHeartbeat(const QString& context, MetadataProvider metadataProvider,
                                Clock& clock);
  ~ScreenshotMainThreadHeartbeat();
  ScreenshotMainThreadHeartbeat(const ScreenshotMainThreadHeartbeat&) = delete;
  ScreenshotMainThreadHeartbeat& operator=(const ScreenshotMainThreadHeartbeat&) = delete;

  void start();
  void stop();

  // Tests: waits until the heartbeat's own queue has run what was posted to it.
  void waitForIdle();

  struct Impl;

private:
  std::shared_ptr<Impl> impl_;
};

} // namespace olvu
