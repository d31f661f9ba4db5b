#pragma once

#include "foundation/published.h"

namespace olvu {

// Whether the preview's text is being edited: the preview window sets it on entering edit
// mode and clears it on every show and hide; the preview view switches its text view on it.
class PreviewEditModeState {
public:
  Published<bool> isEditing{false};
};

} // namespace olvu
