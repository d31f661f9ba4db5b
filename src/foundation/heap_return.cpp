#include "foundation/heap_return.h"

#include "foundation/worker_pool.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace olvu::HeapReturn {

bool holdLargeBlocksApart() {
#if defined(__GLIBC__)
  // Setting either bound by hand turns off the allocator's moving bounds for both; the trim
  // bound stays at the allocator's own default.
  return mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes) == 1 &&
         mallopt(M_TRIM_THRESHOLD, kOwnMappingBytes) == 1;
#else
  return false;
#endif
}

bool trimNow() {
#if defined(__GLIBC__)
  return malloc_trim(0) == 1;
#else
  return false;
#endif
}

void trimInBackground() {
  workerPool().start([] { trimNow(); }, WorkPriority::Background);
}

} // namespace olvu::HeapReturn
