#pragma once

#include "quickpaste/data/quick_paste_window.h"

#include <functional>
#include <optional>

namespace olvu {

class QuickPastePanelController;

// The full-screen grid of the model's full-screen browser snapshots, over one display. GUI
// thread only.
class QuickPasteFullscreenBrowserPanelController : public QuickPasteWindow {
public:
  // Shows the browser over `screen` (the primary display when none; a 1440 x 900 frame when
  // there is no display at all), stacked with `parent` (may be null). `onClose` runs when the
  // browser closes itself, not when `hide` is called.
  virtual void show(const std::optional<DisplayInfo>& screen, QuickPastePanelController* parent,
                    std::function<void()> onClose) = 0;
  // Hides the window, animated or not. When it is already hidden it only drops the close
  // handler.
  virtual void hide(bool animated) = 0;
};

} // namespace olvu
