#include "platform/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>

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
#endif

} // namespace
