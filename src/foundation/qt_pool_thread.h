#pragma once

#include <functional>

namespace olvu {

// Runs `work` on a thread of Qt's global thread pool and returns when it is done (at once,
// on the calling thread, when that already is one of the pool's). Some of Qt's own code
// behaves differently on the pool's threads (the raster engine does not split its fills
// across the pool from there); this is for work that needs exactly that.
void runOnQtPoolThread(const std::function<void()>& work);

} // namespace olvu
