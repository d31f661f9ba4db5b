#pragma once

namespace olvu {

// At a quit, work still running on background threads once the app's own objects are gone
// (an image encoding, a text recognition) is not waited for: after a moment, with the settings
// and the diagnostics written, the process ends under it as a kill would, and the item is
// processed again at the next start. Returns when nothing runs any more, or outside a quit.
void endProcessLeavingBackgroundWork(int exitCode);

} // namespace olvu
