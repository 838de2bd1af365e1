#include "platform/LargePages.h"

#include <cstdint>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#ifdef VEXO_HAVE_MIMALLOC
#include <mimalloc.h>
#endif

namespace vexo::platform {

namespace {

#ifdef __linux__
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// From half a huge page on, a whole one wastes at most as much as it holds.
constexpr std::size_t kThreshold = kHugePage / 2;

std::size_t roundedUp(std::size_t bytes)
{
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}
#endif

} // namespace

void preferLargeMemoryPages(char** argv)
{
#ifdef VEXO_HAVE_MIMALLOC
#ifdef __linux__
    // mimalloc reads its settings from the environment when the process is loaded, long before
    // main; switched on later it only reaches part of the memory. So the program starts once
    // more with the setting in its environment. Set already (by us, or by a user who wants it
    // off) means: carry on.
    static constexpr char kSetting[] = "MIMALLOC_LARGE_OS_PAGES";
    if (std::getenv(kSetting))
        return;
    setenv(kSetting, "1", 1);
    execv("/proc/self/exe", argv);
    // Not startable again (no /proc): what can still be switched on now.
#endif
    // Where the system reserves no huge pages, mimalloc asks for transparent ones.
    mi_option_enable(mi_option_large_os_pages);
#else
    (void)argv;
#endif
}

void* allocateLarge(std::size_t bytes)
{
#ifdef __linux__
    if (bytes >= kThreshold) {
        // The kernel only backs whole, aligned 2 MiB ranges with huge pages: map one page more
        // than needed and give back what lies outside the aligned range.
        const std::size_t size = roundedUp(bytes);
        void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto rawStart = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t start = (rawStart + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
        if (start > rawStart)
            munmap(raw, start - rawStart);
        const std::uintptr_t end = start + size;
        const std::uintptr_t rawEnd = rawStart + size + kHugePage;
        if (rawEnd > end)
            munmap(reinterpret_cast<void*>(end), rawEnd - end);
        // Advice only: where the system has no huge pages the memory works all the same.
        madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
        return reinterpret_cast<void*>(start);
    }
#endif
    return ::operator new(bytes);
}

void releaseLarge(void* memory, std::size_t bytes) noexcept
{
    if (!memory)
        return;
#ifdef __linux__
    if (bytes >= kThreshold) {
        munmap(memory, roundedUp(bytes));
        return;
    }
#endif
    ::operator delete(memory);
}

} // namespace vexo::platform
