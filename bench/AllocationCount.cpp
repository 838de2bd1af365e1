// Counting allocations: malloc, calloc and realloc (Qt's texts take their blocks with malloc, not
// with operator new) are counted here and handed on to the C library's own functions unchanged,
// so what is measured is the allocator the program always uses. Each thread counts its own: a
// counter shared by all, updated with a locked addition, was a cost of its own (a refresh, whose
// threads allocate side by side, took a fifth longer with it, the reading of the execution file
// on one thread half again as long).
#include "AllocationCount.h"

#include <cstddef>

#if defined(__GLIBC__)
extern "C" {
void* __libc_malloc(size_t size) noexcept;
void* __libc_calloc(size_t count, size_t size) noexcept;
void* __libc_realloc(void* block, size_t size) noexcept;
}

namespace {
thread_local std::uint64_t counted = 0; // constant-initialised: no allocation of its own
}

extern "C" void* malloc(size_t size) noexcept
{
    ++counted;
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) noexcept
{
    ++counted;
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size) noexcept
{
    ++counted;
    return __libc_realloc(block, size);
}

bool vexo::bench::countsAllocations()
{
    return true;
}

std::uint64_t vexo::bench::allocations()
{
    return counted;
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
