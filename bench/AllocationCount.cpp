// Counting allocations: malloc, calloc and realloc of the whole process (Qt's texts take their
// blocks with malloc, not with operator new) are counted here and handed on to the C library's
// own functions unchanged, so what is measured is the allocator the program always uses.
#include "AllocationCount.h"

#include <atomic>
#include <cstddef>

#if defined(__GLIBC__)
extern "C" {
void* __libc_malloc(size_t size) noexcept;
void* __libc_calloc(size_t count, size_t size) noexcept;
void* __libc_realloc(void* block, size_t size) noexcept;
}

namespace {
std::atomic<std::uint64_t> counted{0};
}

extern "C" void* malloc(size_t size) noexcept
{
    counted.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) noexcept
{
    counted.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size) noexcept
{
    counted.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}

bool vexo::bench::countsAllocations()
{
    return true;
}

std::uint64_t vexo::bench::allocations()
{
    return counted.load(std::memory_order_relaxed);
}
#else
bool vexo::bench::countsAllocations()
{
    return false;
}

std::uint64_t vexo::bench::allocations()
{
    return 0;
}
#endif
