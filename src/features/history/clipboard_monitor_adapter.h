#pragma once

#include "features/history/clipboard_monitor_port.h"

namespace olvu {

class ClipboardMonitor;

// The app model's view of the pasteboard monitor: every port operation goes straight to the
// `ClipboardMonitor` it wraps, which must outlive it. GUI thread, like the monitor.
class ClipboardMonitorAdapter final : public ClipboardMonitorPort {
public:
  explicit ClipboardMonitorAdapter(ClipboardMonitor& monitor) : monitor_(monitor) {}

  void setEnableImageCompression(bool enabled) override;
  void setRecordOtherDeviceCopies(bool enabled) override;
  void setSourceApplicationProvider(SourceApplicationProvider provider) override;
  void setOnSnapshot(SnapshotHandler handler) override;
  void ignoreChangeCount(int changeCount) override;
  void start() override;
  void stop() override;
  bool isRunning() const override;

private:
  ClipboardMonitor& monitor_;
};

} // namespace olvu
