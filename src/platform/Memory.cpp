#include "Memory.h"

#include <sys/mman.h>

namespace platform {

void adviseHugePages(void* memory, std::size_t size)
{
#ifdef MADV_HUGEPAGE
    // A refused hint costs only speed.
    (void)madvise(memory, size, MADV_HUGEPAGE);
#else
    (void)memory;
    (void)size;
#endif
}

} // namespace platform
