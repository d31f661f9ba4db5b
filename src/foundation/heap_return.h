#pragma once

namespace olvu {

// Gives the heap pages that freed memory left behind back to the system. The allocator keeps
// freed blocks for reuse, so after a large release (the panel's loaded lists and card images
// when it hides) the process's resident size would stay at its peak; the desktop's process
// monitor shows it. Any thread; it walks every arena, so it runs on a worker.
namespace HeapReturn {

// Trims every arena now, on the calling thread. Returns whether any memory went back.
bool trimNow();

// Trims on a worker thread of the shared pool; returns at once.
void trimInBackground();

} // namespace HeapReturn
} // namespace olvu
