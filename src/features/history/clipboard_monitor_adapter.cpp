/*
 * Hands each port call to the wrapped monitor and keeps no state of its own, so settings and
 * running state are the monitor's alone.
 */
#include "features/history/clipboard_monitor_adapter.h"

#include "capture/clipboard_monitor.h"

namespace olvu {

void ClipboardMonitorAdapter::setEnableImageCompression(bool enabled) {
  monitor_.enableImageCompression = enabled;
}

void ClipboardMonitorAdapter::setRecordOtherDeviceCopies(bool enabled) {
  monitor_.recordOtherDeviceCopies = enabled;
}

void ClipboardMonitorAdapter::setSourceApplicationProvider(SourceApplicationProvider provider) {
  monitor_.sourceApplicationProvider = std::move(provider);
}

// Assigns the monitor's one handler: a second call replaces the first, and an empty function
// leaves no receiver.
void ClipboardMonitorAdapter::setOnSnapshot(SnapshotHandler handler) {
  monitor_.onSnapshot = std::move(handler);
}

void ClipboardMonitorAdapter::ignoreChangeCount(int changeCount) {
  monitor_.insertIgnoredChangeCount(changeCount);
}

void ClipboardMonitorAdapter::start() {
  monitor_.start();
}

void ClipboardMonitorAdapter::stop() {
  monitor_.stop();
}

bool ClipboardMonitorAdapter::isRunning() const {
  return monitor_.isRunning();
}

} // namespace olvu
