#pragma once

#include "platform/screens.h"
#include "quickpaste/data/quick_paste_window_level.h"

#include <QRectF>

#include <optional>

namespace olvu {

// What the data layer reads and sets of any QuickPaste window it drives: whether it is on
// screen, where (in Olvu's screen space: bottom-left origin, y up), on which display, and how
// high it stacks. The window side implements it; GUI thread only.
class QuickPasteWindow {
public:
  virtual ~QuickPasteWindow() = default;

  // Mapped (ordered in), whether or not it is transparent.
  virtual bool isVisible() const = 0;
  // The outer frame; empty before the window was first placed.
  virtual QRectF frame() const = 0;
  // The display holding most of the window; none before it was placed or when no display
  // contains it.
  virtual std::optional<DisplayInfo> screen() const = 0;
  virtual QuickPasteWindowLevel level() const = 0;
  virtual void setLevel(QuickPasteWindowLevel level) = 0;
};

} // namespace olvu
