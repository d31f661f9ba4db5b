#pragma once

#include <cstddef>
#include <functional>

namespace olvu {

// Work over a large, freshly made buffer, split into bands that run side by side on threads
// of their own (the calling thread takes one). A buffer's first write is mostly the making of
// its pages (on a virtual machine, each fresh page costs tens of microseconds, so a
// screen-sized buffer's first write takes about a second of processor time); pages made on
// several processors at once come that many times sooner. Small buffers run in one band on
// the calling thread. Returns when every band is done. Any thread.
void inBands(std::size_t bytes,
             const std::function<void(std::size_t begin, std::size_t end)>& work);

// Writes `bytes` zero bytes at `data` in bands, as above.
void zeroInBands(void* data, std::size_t bytes);

} // namespace olvu
