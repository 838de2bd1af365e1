#include "platform/LargePages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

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

void* mapHugePages(std::size_t size)
{
    // The kernel only backs whole, aligned 2 MiB ranges with huge pages: map one page more
    // than needed and give back what lies outside the aligned range.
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

// Blocks handed back are kept a while for the next arrays: the same work done again (the object
// list filled anew, the execution file read again) asks for the same sizes, and a kept block
// needs neither a new mapping nor the kernel clearing it page by page, which costs as much as
// filling it. Few and bounded: while a large file is read, its growing arrays hand back one
// block after another, and what is kept adds to the peak memory.
class BlockCache {
public:
    void* take(std::size_t size)
    {
        const std::lock_guard lock(mutex_);
        // The smallest kept block that fits, if it is not more than twice the size.
        auto best = kept_.end();
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (it->size >= size && it->size <= 2 * size && (best == kept_.end() || it->size < best->size))
                best = it;
        if (best == kept_.end())
            return nullptr;
        const Block block = *best;
        kept_.erase(best);
        keptBytes_ -= block.size;
        if (block.size != size)
            oversized_.push_back(block);
        return block.start;
    }

    // Keeps a block handed back, or unmaps it when it is too large to keep; the oldest kept
    // blocks make room for a new one. size is the size asked for: a block lent out for a smaller
    // array goes back whole.
    void handBack(void* start, std::size_t size)
    {
        const std::lock_guard lock(mutex_);
        const auto lent = std::find_if(oversized_.begin(), oversized_.end(), [&](const Block& b) { return b.start == start; });
        if (lent != oversized_.end()) {
            size = lent->size;
            oversized_.erase(lent);
        }
        if (size > kLargestKept) {
            munmap(start, size);
            return;
        }
        kept_.push_back({start, size});
        keptBytes_ += size;
        while (keptBytes_ > kKeptAtMost)
            unmapOldestLocked();
    }

private:
    void unmapOldestLocked()
    {
        munmap(kept_.front().start, kept_.front().size);
        keptBytes_ -= kept_.front().size;
        kept_.erase(kept_.begin());
    }

    static constexpr std::size_t kKeptAtMost = std::size_t(16) << 20;
    static constexpr std::size_t kLargestKept = std::size_t(8) << 20;
    struct Block {
        void* start;
        std::size_t size;
    };
    std::mutex mutex_;
    std::vector<Block> kept_; // oldest first
    std::vector<Block> oversized_;
    std::size_t keptBytes_ = 0;
};

BlockCache& blockCache()
{
    // Never destroyed: arrays of static objects may be handed back after main.
    static auto* cache = new BlockCache;
    return *cache;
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
        const std::size_t size = roundedUp(bytes);
        if (void* kept = blockCache().take(size))
            return kept;
        return mapHugePages(size);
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
        blockCache().handBack(memory, roundedUp(bytes));
        return;
    }
#endif
    ::operator delete(memory);
}

} // namespace vexo::platform
