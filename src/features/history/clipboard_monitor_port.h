#pragma once

#include "model/clipboard_snapshot.h"
#include "platform/workspace.h"

#include <functional>
#include <optional>

namespace olvu {

// What the app model needs of the pasteboard monitor: its capture flags, where snapshots go,
// which application to credit, the change counts of Olvu's own writes, and running or not.
class ClipboardMonitorPort {
public:
  using SourceApplicationProvider = std::function<std::optional<RunningApplication>()>;
  using SnapshotHandler = std::function<void(const ClipboardSnapshot&)>;

  virtual ~ClipboardMonitorPort() = default;
  virtual void setEnableImageCompression(bool enabled) = 0;
  virtual void setRecordOtherDeviceCopies(bool enabled) = 0;
  virtual void setSourceApplicationProvider(SourceApplicationProvider provider) = 0;
  virtual void setOnSnapshot(SnapshotHandler handler) = 0;
  // A pasteboard change made by Olvu itself; the poll skips it.
  virtual void ignoreChangeCount(int changeCount) = 0;
  // Starts (or restarts) polling, taking the current content as already seen.
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool isRunning() const = 0;
};

} // namespace olvu
