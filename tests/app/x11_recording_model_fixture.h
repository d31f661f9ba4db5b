#pragma once

#include "app_model_fixture.h"

#include "app/app_model_environment.h"
#include "capture/clipboard_monitor.h"
#include "features/history/clipboard_monitor_adapter.h"
#include "platform/linux/x11_pasteboard.h"
#include "platform/linux/x11_workspace.h"

namespace olvu::test {

// A started model recording what other X clients copy, through the real pasteboard and
// monitor. The monitor is made first, as the model holds its port.
struct X11RecordingModel {
  X11RecordingModel() {
    AppModelEnvironment environment = h.environment();
    environment.clipboardMonitor = &adapter;
    h.model =
        std::make_unique<AppModel>(environment, h.container, SyncProvider::Local, std::nullopt);
    h.settle();
  }
  X11Workspace workspace;
  X11Pasteboard pasteboard;
  ClipboardMonitor monitor{pasteboard, workspace, Clock::system()};
  ClipboardMonitorAdapter adapter{monitor};
  AppModelHarness h;
};

} // namespace olvu::test
