#pragma once

namespace olvu {

// How high a QuickPaste window stacks. `Normal` is an ordinary window; `Floating` stays over
// ordinary windows of other applications (the panel while a card is dragged out); `Above` is
// the panel's own resting level, which the window side maps to _NET_WM_STATE_ABOVE.
enum class QuickPasteWindowLevel { Normal, Floating, Above };

} // namespace olvu
