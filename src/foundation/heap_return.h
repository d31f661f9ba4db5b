#pragma once

namespace olvu {

// Gives the heap pages that freed memory left behind back to the system. The allocator keeps
// freed blocks for reuse, so after a large release (the panel's loaded lists and card images
// when it hides) the process's resident size would stay at its peak; the desktop's process
// monitor shows it. Any thread; it walks every arena, so it runs on a worker.
namespace HeapReturn {

// Settles how the allocator holds large blocks, once, before any thread starts: every block
// from `kOwnMappingBytes` on gets a mapping of its own, unmapped when it is freed. Left to
// itself the allocator raises that bound to the size of each such block freed (up to 32 MB),
// so after the first card image or page list is freed every later one lands in the arenas,
// where a few live blocks keep the pages around them resident. Returns whether the
// allocator took it (not under a sanitizer's allocator).
bool holdLargeBlocksApart();
inline constexpr int kOwnMappingBytes = 128 * 1024;

// Trims every arena now, on the calling thread. Returns whether any memory went back.
bool trimNow();

// Trims on a worker thread of the shared pool; returns at once.
void trimInBackground();

} // namespace HeapReturn
} // namespace olvu
