#include "platform/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace vexo::platform;

namespace {

// Growing from a few bytes to many megabytes crosses from the ordinary allocator to whole huge
// pages; nothing written before may get lost on the way, and handing back must fit each kind.
TEST(LargePages, VectorKeepsItsValuesWhileGrowingAcrossHugePages)
{
    LargeVector<std::uint64_t> values;
    for (std::uint64_t i = 0; i < 1'500'000; ++i) // 12 MB at the end
        values.push_back(i * 7);
    for (std::uint64_t i = 0; i < values.size(); i += 4999)
        ASSERT_EQ(values[i], i * 7);
    values.shrink_to_fit();
    values.resize(10);
    values.shrink_to_fit();
    EXPECT_EQ(values.back(), 63u);

    LargeU16String text;
    for (int i = 0; i < 600'000; ++i)
        text.push_back(char16_t(u'a' + i % 26));
    EXPECT_EQ(text[599'999], char16_t(u'a' + 599'999 % 26));
}

#ifdef __linux__
TEST(LargePages, LargeBlocksStartOnAHugePageBoundary)
{
    // The kernel backs only whole aligned 2 MiB ranges with huge pages.
    for (const std::size_t bytes : {std::size_t(1) << 20, (std::size_t(3) << 20) + 5}) {
        void* block = allocateLarge(bytes);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::uintptr_t(2) << 20), 0u) << bytes;
        static_cast<char*>(block)[bytes - 1] = 1;
        releaseLarge(block, bytes);
    }
}

// A block handed back serves the next array of about its size without a new mapping (and
// without the kernel clearing it again); one lent out for a smaller array keeps its whole size.
TEST(LargePages, HandedBackBlocksServeTheNextArrays)
{
    constexpr std::size_t MiB = std::size_t(1) << 20;
    // Blocks kept from earlier arrays of this process must not serve the arrays below: the
    // few that could are taken first.
    std::vector<void*> held;
    for (int i = 0; i < 8; ++i)
        held.push_back(allocateLarge(4 * MiB));

    char* block = static_cast<char*>(allocateLarge(6 * MiB));
    block[6 * MiB - 1] = 7;
    releaseLarge(block, 6 * MiB);

    char* smaller = static_cast<char*>(allocateLarge(7 * MiB / 2));
    EXPECT_EQ(smaller, block);
    releaseLarge(smaller, 7 * MiB / 2);

    char* whole = static_cast<char*>(allocateLarge(11 * MiB / 2));
    ASSERT_EQ(whole, block);
    EXPECT_EQ(whole[6 * MiB - 1], 7);
    releaseLarge(whole, 11 * MiB / 2);

    // Far smaller arrays get their own block rather than idle most of a large one.
    void* small = allocateLarge(MiB);
    EXPECT_NE(small, static_cast<void*>(block));
    releaseLarge(small, MiB);

    for (void* h : held)
        releaseLarge(h, 4 * MiB);
}
#endif

} // namespace
