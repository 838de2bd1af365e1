// The number of heap blocks the calling thread has asked for so far, for counters of allocations
// per entry of work done on that thread. Counted where the C library offers its allocator under
// a second name (glibc), else 0.
#pragma once

#include <cstdint>

namespace vexo::bench {

bool countsAllocations();
std::uint64_t allocations();

} // namespace vexo::bench
