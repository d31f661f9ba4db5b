#include "foundation/heap_return.h"

#include "foundation/worker_pool.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace olvu::HeapReturn {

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
