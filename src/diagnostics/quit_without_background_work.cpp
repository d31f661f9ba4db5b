#include "diagnostics/quit_without_background_work.h"

#include "diagnostics/screenshot_diagnostics.h"
#include "foundation/background_work.h"
#include "foundation/preferences.h"
#include "foundation/quit_signal.h"

#include <cstdio>
#include <cstdlib>

namespace olvu {

void endProcessLeavingBackgroundWork(int exitCode) {
  if (!QuitSignal::raised() || backgroundWorkEndsWithin(QuitSignal::remainingWait())) return;
  // Threads still running would meet Qt and the statics being torn down under them (an image
  // writer whose plugins are gone): nothing more is destroyed, what is pending is written.
  Preferences::standard().flush();
  ScreenshotDiagnostics::waitForIdle();
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

BackgroundWorkQuitBarrier::~BackgroundWorkQuitBarrier() {
  if (!QuitSignal::raised() || backgroundWorkEndsWithin(QuitSignal::remainingWait())) return;
  if (closeStore_) closeStore_();
  endProcessLeavingBackgroundWork(exitCode_);
}

} // namespace olvu
