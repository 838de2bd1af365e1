// Arrays of megabytes (the lists of a large project, the object list's sort keys) taken from the
// system in 2 MiB pages. Filling fresh memory costs one page fault per page; on virtual machines
// a fault of a 4 KiB page was measured at about 12 µs, so a 20 MB array cost 60 ms before a
// single entry was written. Smaller arrays come from the ordinary allocator.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace vexo::platform {

// The same for the millions of small pieces a large project is made of: the allocator is told
// to take its memory in huge pages too. Call it first thing in main with main's argv: on Linux
// the program may be started again in its place, with the same arguments. Without the
// allocator that can do it (sanitizer builds, Windows) nothing changes.
void preferLargeMemoryPages(char** argv);

// Never returns null; throws std::bad_alloc like operator new.
void* allocateLarge(std::size_t bytes);
// bytes must be the size given to allocateLarge.
void releaseLarge(void* memory, std::size_t bytes) noexcept;

template <typename T>
struct LargePageAllocator {
    using value_type = T;

    LargePageAllocator() = default;
    template <typename U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(allocateLarge(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { releaseLarge(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const LargePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <typename T>
using LargeVector = std::vector<T, LargePageAllocator<T>>;
using LargeU16String = std::basic_string<char16_t, std::char_traits<char16_t>, LargePageAllocator<char16_t>>;

} // namespace vexo::platform
