#pragma once

#include <cstddef>

namespace platform {

// Offers a large block of memory the system's huge pages, so that touching it fresh costs fewer
// page faults. A hint only: where the system has none, or declines, nothing changes.
void adviseHugePages(void* memory, std::size_t size);

} // namespace platform
